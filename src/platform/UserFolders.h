// The player's own folders, following the XDG base directories: an environment value counts only when
// it is an absolute path, and without a usable HOME the account's home directory from the system is used.
#pragma once

#include <filesystem>

namespace ws {

// The value of the environment variable when it is an absolute path, else empty.
std::filesystem::path AbsolutePathFromEnv(const char* name);

// $HOME, else the account's home directory; empty when neither is known.
std::filesystem::path HomeFolder();

// The game's folder for what can be made again, such as linked shader programs:
// $XDG_CACHE_HOME/warpslide, else $HOME/.cache/warpslide; empty when no home is known.
std::filesystem::path GameCacheFolder();

}  // namespace ws
