// Level files: Tiled JSON maps (.tmj) read into level templates. docs/levels.md describes the format.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/LevelPieces.h"
#include "platform/Template.h"

namespace ws::content {

struct LevelFileResult {
    TemplatePtr level;                  // null when the file was refused
    std::shared_ptr<const LevelData> data;  // what the template builds from; null when refused
    std::vector<std::string> errors;    // each names the file, and the object and field where it applies
    std::vector<std::string> faults;    // faults of content the level loads with: its pieces report them as it runs
    std::vector<std::string> warnings;  // the level loads all the same
    std::string title;                  // the map's "title" property, else the file name
};

LevelFileResult LoadLevelFile(const std::string& path);
// The same from text already read; `path` only names the file in messages and sets the template's name.
LevelFileResult ParseLevel(const std::string& text, const std::string& path);

}  // namespace ws::content
