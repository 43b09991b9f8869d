// The level catalogue: levels/catalogue.json names the menu board and the levels in their order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/LevelPieces.h"
#include "platform/Template.h"

namespace ws::content {

// A run of levels that brings one idea: it opens with the idea on an easy board and closes on hard ones.
struct Chapter {
    std::string title;
    int first = 0, count = 0;  // its levels' IDs
};

struct Catalogue {
    TemplatePtr menu;
    std::vector<TemplatePtr> levels;  // catalogue order; a refused file leaves its entry empty, so IDs stay put
    std::vector<std::string> files;   // the level files, in the same order
    std::vector<std::shared_ptr<const LevelData>> data;  // what each level is built from, in the same order
    std::vector<std::string> titles;  // each level's title, in the same order; empty for a refused file
    std::vector<std::string> errors;
    std::vector<std::string> faults;  // of levels that load all the same (LevelFileResult::faults)
    std::vector<std::string> warnings;
    std::vector<Chapter> chapters;  // in order, covering every level; one untitled chapter when the list names none
    // The idea each level introduces (solver/Ideas.h names them), in the same order; empty for none. From the
    // list's "ideas" ({"file.tmj": "idea"}) and each chapter's "idea", which its first level introduces.
    std::vector<std::string> ideas;
};

Catalogue LoadCatalogue(const std::string& folder);
// The same from the text of catalogue.json already read; `listPath` names it in messages, and the level
// files are read from `folder`.
Catalogue ParseCatalogue(const std::string& text, const std::string& listPath, const std::string& folder);

// $WARPSLIDE_LEVELS when set, else levels/ of the data folder (content/DataFolder.h); empty when none is found.
std::string DefaultLevelsFolder();

}  // namespace ws::content
