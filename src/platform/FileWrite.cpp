#include "platform/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ws {

namespace {

std::string Reason(int code) { return code == EEXIST ? "the file already exists" : std::strerror(code); }

// Writes all of `bytes` to the open `fd`, syncs and closes it; errno's reason on failure. The close is
// checked too: some filesystems report a full disk only there. A pipe or a terminal cannot be synced.
bool WriteAllAndClose(int fd, std::string_view bytes, std::string& error, bool sync = true) {
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Reason(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    if (sync && ::fsync(fd) != 0) {
        error = Reason(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = Reason(errno);
        return false;
    }
    return true;
}

}  // namespace

bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    if (WriteAllAndClose(fd, bytes, error)) return true;
    ::unlink(path.c_str());  // ours: it was made new just now
    return false;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    // A link, a device or a pipe (--record /dev/stdout) is written through, never renamed over.
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        struct stat target {};
        if (fd < 0 || ::fstat(fd, &target) != 0) {
            error = Reason(errno);
            if (fd >= 0) ::close(fd);
            return false;
        }
        return WriteAllAndClose(fd, bytes, error, S_ISREG(target.st_mode));
    }
    const std::string temporary = path + ".part-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());  // a leftover of an earlier run of this same process id
    if (!WriteNewFile(temporary, bytes, error)) return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Reason(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace ws
