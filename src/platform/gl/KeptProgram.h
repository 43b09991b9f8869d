// A linked program kept on disk between runs, as the driver gives it out (glGetProgramBinary). A later
// start loads it instead of compiling its shaders: on Mesa a compile costs time, and the compiler's code
// and some of its heap stay resident even once it is released. The file's name carries a hash of the
// driver and of the sources, so another driver or changed shaders look for another file; a file that is
// damaged or that the driver refuses is compiled again and written anew.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ws {
class Log;
}

namespace ws::gl {

class KeptProgram {
public:
    // Whether the current context hands out program binaries at all (WebGL does not).
    static bool Offered();

    // The program named `name` made from `sources` (its shaders' text, in order), kept in `folder`.
    KeptProgram(const std::filesystem::path& folder, const std::vector<const char*>& sources, std::string name);

    // The kept program, linked; 0 when none is kept or it does not load (logged unless simply missing).
    GLuint Load(Log& log) const;
    // Writes the linked program's binary in place of any older one of the same name.
    void Keep(GLuint program, Log& log) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path folder_, file_;
    std::string name_;
};

}  // namespace ws::gl
