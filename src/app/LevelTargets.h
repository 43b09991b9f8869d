// The levels a command names on its command line: files, catalogue folders, or level IDs of a folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/LevelPieces.h"

namespace ws::app {

struct NamedLevel {
    int id = -1;          // its ID in the catalogue it came from, -1 for a file named alone
    std::string file;
    std::string title;
    std::shared_ptr<const content::LevelData> data;  // null when the file was refused
    std::vector<std::string> errors;
};

// `targets` empty: every level of `levels` (or of the default folder). A number is a level ID (0-based,
// level 1 is ID 0) of that folder's catalogue. A folder gives every level of its catalogue, the menu left
// out. False, with `error`, when a target is none of these.
bool ResolveLevels(const std::string& levels, const std::vector<std::string>& targets, std::vector<NamedLevel>& out, std::string& error);

}  // namespace ws::app
