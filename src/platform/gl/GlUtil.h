// Small helpers over the GL calls shared by OpenGL 3.3 core and OpenGL ES 3.0: programs whose version
// line is chosen at compile time, and buffers that are refilled every frame.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace ws {
class Log;
}

namespace ws::gl {

// How the renderer's programs are made for a context: the version line its shaders start with, and the
// folder where linked programs are kept between runs (empty: every start compiles them).
struct ProgramSource {
    bool gles = false;  // "#version 300 es" instead of "#version 330 core"
    std::string keptFolder;
};

// Compiles and links a program from sources that start after the version line; 0 on failure, with
// the compiler's message logged as an error. `retrievable`: the driver is asked to keep its binary.
GLuint CompileProgram(const char* vertex, const char* fragment, bool gles, Log& log, const char* name, bool retrievable = false);

// The program as the driver linked it on an earlier run when that is kept (see KeptProgram.h), else
// compiled, and then kept if a folder is given.
GLuint MakeProgram(const ProgramSource& source, const char* vertex, const char* fragment, Log& log, const char* name);

// Uploads the bytes into the buffer, growing it when needed (the old contents are orphaned).
void Upload(GLenum target, GLuint buffer, const void* data, std::size_t bytes, std::size_t& capacity);

}  // namespace ws::gl
