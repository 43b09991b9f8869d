// The default save path from the environment.
#include "platform/sqlite/SavePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace ws {

namespace {
// An environment value only counts when it is an absolute path.
std::filesystem::path AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

std::filesystem::path HomeDirectory() {
    if (auto home = AbsoluteFromEnv("HOME"); !home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
    return {};  // nowhere known: the save goes beside the working directory
}
}  // namespace

std::string DefaultSavePath() {
    std::filesystem::path data = AbsoluteFromEnv("XDG_DATA_HOME");
    if (data.empty()) data = HomeDirectory() / ".local" / "share";
    return (data / "warpslide" / "save.db").lexically_normal().string();
}

}  // namespace ws
