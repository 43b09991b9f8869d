/*
 * Turns shader text into linked programs and refills streaming buffers. MakeProgram first asks for
 * a kept binary and otherwise goes through CompileProgram, which runs Compile for both stages and
 * links the results. A failure travels upward as program name 0 once the driver's message is
 * logged, so callers test the result.
 */
#include "platform/gl/GlUtil.h"

#include <vector>

#include "platform/Log.h"
#include "platform/gl/KeptProgram.h"

namespace ws::gl {

namespace {

const char* VersionLine(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n" : "#version 330 core\n";
}

GLuint Compile(GLenum type, const char* source, bool gles, Log& log, const std::string& what) {
    // The version line goes in as a string of its own because #version must come before any other
    // code; the shader texts therefore must not carry one.
    const char* sources[] = {VersionLine(gles), source};
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A driver that reports no log still gets one zeroed character, so the message reads as an
    // empty text.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log.Error("Renderer: the " + what + " shader does not compile: " + text.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint CompileProgram(const char* vertex, const char* fragment, bool gles, Log& log, const char* name, bool retrievable) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, gles, log, std::string(name) + " vertex");
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, gles, log, std::string(name) + " fragment");
    GLuint program = 0;
    // Both stages have been compiled by now, so one run logs the errors of both.
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // The hint takes effect at linking, so it has to come before glLinkProgram.
        if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char text[1024] = {};
            glGetProgramInfoLog(program, sizeof text, nullptr, text);
            log.Error(std::string("Renderer: the ") + name + " program does not link: " + text);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader still attached to a program is only marked here and goes away with that program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

GLuint MakeProgram(const ProgramSource& source, const char* vertex, const char* fragment, Log& log, const char* name) {
    if (source.keptFolder.empty() || !KeptProgram::Offered()) return CompileProgram(vertex, fragment, source.gles, log, name);
    const KeptProgram kept(source.keptFolder, {VersionLine(source.gles), vertex, fragment}, name);
    if (const GLuint program = kept.Load(log)) return program;
    const GLuint program = CompileProgram(vertex, fragment, source.gles, log, name, true);
    if (program) kept.Keep(program, log);
    return program;
}

void Upload(GLenum target, GLuint buffer, const void* data, std::size_t bytes, std::size_t& capacity) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Asking for 1000 bytes when 800 fit allocates 2000, so later frames up to that size reuse
        // the storage. The capacity belongs to this one buffer and has to start at 0.
        capacity = bytes * 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace ws::gl
