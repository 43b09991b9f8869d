/*
 * Saves linked programs as files and brings them back on a later start. The constructor derives
 * the file's path from the driver's strings and the sources, so the context must already be
 * current; Load checks the file step by step before the driver sees its binary, and Keep writes
 * it. No failure here is fatal: it ends in a log line or a quiet return, and the program is simply
 * compiled. GL errors are drained after calls the driver may refuse, so they do not surface in
 * somebody else's check.
 */
#include "platform/gl/KeptProgram.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/FileWrite.h"
#include "platform/HashBytes.h"
#include "platform/Log.h"

namespace ws::gl {

namespace {

namespace fs = std::filesystem;

// Exactly eight bytes without an ending zero, so it is compared and copied by size and never as a
// C string.
constexpr char kMagic[8] = {'w', 's', 'p', 'r', 'o', 'g', '1', '\n'};
// Keep writes nothing larger, and Load turns away a larger file before reading it into memory.
constexpr std::size_t kMaxBinary = 16u << 20;  // far above any of the game's programs

// The file: the magic, the driver's binary format, the binary's length and a hash of it, the binary.
struct Header {
    // The fields take 8 + 4 + 4 + 8 = 24 bytes without padding, so the header is copied whole with
    // memcpy, in the machine's own byte order.
    char magic[8];
    std::uint32_t format;
    std::uint32_t length;
    std::uint64_t check;
};

// With its ending zero, so that texts one after another hash apart from their joined text.
std::uint64_t HashText(const char* text, std::uint64_t hash) { return HashBytes(std::string_view(text, std::strlen(text) + 1), hash); }

// glGetString gives null on an error; an empty text then stands in, so the hash can go on.
std::string Driver(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

bool KeptProgram::Offered() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A context that does not know the query raises an error and leaves the count at 0, which
    // reads as not offered.
    while (glGetError() != GL_NO_ERROR) {
    }
    return formats > 0;
}

KeptProgram::KeptProgram(const fs::path& folder, const std::vector<const char*>& sources, std::string name)
    : folder_(folder), name_(std::move(name)) {
    std::uint64_t hash = kHashStart;
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) hash = HashText(Driver(what).c_str(), hash);
    for (const char* source : sources) hash = HashText(source, hash);
    // Sixteen digits and the ending zero. Padding with zeros keeps the length fixed, which Keep
    // relies on to recognise its older files.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    file_ = folder_ / (name_ + "-" + hex + ".program");
}

GLuint KeptProgram::Load(Log& log) const {
    std::error_code error;
    if (!fs::is_regular_file(file_, error)) return 0;
    const auto damaged = [&](const std::string& why) {
        log.Warning("Renderer: the kept " + name_ + " program " + file_.string() + " is damaged (" + why + "); it is compiled again");
        return 0u;
    };
    const std::uintmax_t size = fs::file_size(file_, error);
    if (error || size < sizeof(Header) || size > sizeof(Header) + kMaxBinary) return damaged("its size is wrong");
    std::ifstream in(file_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != size) return damaged("it could not be read whole");
    Header header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return damaged("it is not a kept program");
    // The stated length must cover exactly the bytes after the header, so that the hash and the
    // driver stay inside the buffer.
    if (header.length != bytes.size() - sizeof header) return damaged("it is cut short or too long");
    const char* binary = bytes.data() + sizeof header;
    if (HashBytes(std::string_view(binary, header.length)) != header.check) return damaged("its contents do not match their check");

    const GLuint program = glCreateProgram();
    glProgramBinary(program, header.format, binary, static_cast<GLsizei>(header.length));
    GLint linked = 0;
    // An intact binary may still be refused, and the refusal shows in the link status; that status
    // decides, not the error queue.
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    while (glGetError() != GL_NO_ERROR) {
    }
    if (linked) return program;
    glDeleteProgram(program);
    log.Info("Renderer: the driver did not take the kept " + name_ + " program; it is compiled again");
    return 0;
}

void KeptProgram::Keep(GLuint program, Log& log) const {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::size_t>(length) > kMaxBinary) return;
    std::string bytes(sizeof(Header) + static_cast<std::size_t>(length), '\0');
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof(Header));
    while (glGetError() != GL_NO_ERROR) {
    }
    if (written <= 0) return;
    // The driver may write less than it announced, so the file is cut to the bytes really written
    // before they are hashed.
    bytes.resize(sizeof(Header) + static_cast<std::size_t>(written));
    Header header;
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.format = format;
    header.length = static_cast<std::uint32_t>(written);
    header.check = HashBytes(std::string_view(bytes.data() + sizeof header, header.length));
    std::memcpy(bytes.data(), &header, sizeof header);

    std::error_code error;
    fs::create_directories(folder_, error);
    std::string why = error ? error.message() : "";
    if (why.empty() && ReplaceFile(file_.string(), bytes, why)) {
        // The same program for another driver or older sources is of no more use.
        for (const auto& entry : fs::directory_iterator(folder_, error)) {
            const std::string other = entry.path().filename().string();
            // For "lit" the length is 3 + 1 + 16 + 8 = 28. Checking it as well as both ends spares
            // the files of a longer name that also begins with "lit-".
            if (entry.path() != file_ && other.size() == name_.size() + 1 + 16 + 8 && other.starts_with(name_ + "-") &&
                other.ends_with(".program"))
                fs::remove(entry.path(), error);
        }
        return;
    }
    log.Info("Renderer: the " + name_ + " program is not kept in " + file_.string() + ": " + why);
}

}  // namespace ws::gl
