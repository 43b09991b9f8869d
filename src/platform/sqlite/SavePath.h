// Where the save store lives by default: the player's data directory, following the XDG base directories.
#pragma once

#include <string>

namespace ws {

// $XDG_DATA_HOME/warpslide/save.db when XDG_DATA_HOME is absolute, else $HOME/.local/share/warpslide/save.db.
// Relative values are ignored; without a usable HOME the account's home directory from the system is used.
std::string DefaultSavePath();

}  // namespace ws
