// Small helpers over the GL calls shared by OpenGL 3.3 core and OpenGL ES 3.0: programs whose version
// line is chosen at compile time, and buffers that are refilled every frame.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace ws {
class Log;
}

namespace ws::gl {

// Compiles and links a program from sources that start after the version line; 0 on failure, with
// the compiler's message logged as an error.
GLuint CompileProgram(const char* vertex, const char* fragment, bool gles, Log& log, const char* name);

// Uploads the bytes into the buffer, growing it when needed (the old contents are orphaned).
void Upload(GLenum target, GLuint buffer, const void* data, std::size_t bytes, std::size_t& capacity);

}  // namespace ws::gl
