// The default save path from the environment.
#include "platform/sqlite/SavePath.h"

#include <filesystem>

#include "platform/UserFolders.h"

namespace ws {

std::string DefaultSavePath() {
    std::filesystem::path data = AbsolutePathFromEnv("XDG_DATA_HOME");
    if (data.empty()) data = HomeFolder() / ".local" / "share";  // nowhere known: the save goes beside the working directory
    return (data / "warpslide" / "save.db").lexically_normal().string();
}

}  // namespace ws
