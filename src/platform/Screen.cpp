#include "platform/Screen.h"

#include <filesystem>

namespace ws {

bool ScreenBackend::FileExists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace ws
