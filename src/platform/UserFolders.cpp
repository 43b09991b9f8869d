/*
 * Finds the game's cache folder from the environment, then the user's account entry; an empty path
 * means none was found.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace ws {

std::filesystem::path AbsolutePathFromEnv(const char* name) {
    const char* value = std::getenv(name);
    // A relative value counts as unset, so the result never depends on the working directory.
    if (!value || value[0] != '/') return {};
    return value;
}

std::filesystem::path HomeFolder() {
    if (auto home = AbsolutePathFromEnv("HOME"); !home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
    return {};
}

std::filesystem::path GameCacheFolder() {
    std::filesystem::path cache = AbsolutePathFromEnv("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::filesystem::path home = HomeFolder();
        if (home.empty()) return {};
        cache = home / ".cache";
    }
    // With only HOME=/home/a set, this gives /home/a/.cache/warpslide.
    return (cache / "warpslide").lexically_normal();
}

}  // namespace ws
