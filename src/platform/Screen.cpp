#include "platform/Screen.h"

#include <filesystem>

namespace ws {

bool ScreenBackend::FileExists(const std::string& path) const {
    // In any form: a dangling link is a name taken too.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace ws
