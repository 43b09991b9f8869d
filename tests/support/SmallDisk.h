// A small filesystem of the test's own, for what happens on a full disk: a tmpfs of a few kilobytes
// mounted on a fresh folder inside a mount namespace private to this process (and the programs it
// starts), so nothing outside ever sees it. It needs root; elsewhere `ready()` is false and `why()` says
// why, for a skip line.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ws {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t kilobytes = 64) {
        static int disks = 0;
        folder_ = std::filesystem::temp_directory_path() / ("warpslide-small-disk-" + std::to_string(::getpid()) + "-" + std::to_string(++disks));
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (::geteuid() != 0) {
            why_ = "a small filesystem needs root (a tmpfs in a private mount namespace)";
            return;
        }
        // Once per process: the mounts made from here on are seen by this process and its children only.
        static const int unshared = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
        if (unshared != 0) {
            why_ = std::string("no private mount namespace: ") + std::strerror(unshared);
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ready() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Takes every byte left, in a file of its own, so the next write finds the disk full.
    void Fill() const {
        std::ofstream filler(folder_ / "filler", std::ios::binary | std::ios::app);
        const std::vector<char> block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
        filler.close();
        for (int i = 0;; ++i) {  // the last part-blocks, and the inodes' room in directories
            std::ofstream small(folder_ / ("filler-" + std::to_string(i)));
            if (!(small << 'x') || !small.flush() || i > 64) break;
        }
    }
    // Frees the room Fill took.
    void Empty() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
            if (entry.path().filename().string().rfind("filler", 0) == 0) std::filesystem::remove(entry.path(), ec);
    }

private:
    std::filesystem::path folder_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace ws
