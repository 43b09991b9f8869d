// The game's scene on an engine: the catalogue of levels read (its faults go to the log, the game goes on
// with the sound levels) and the scene built from it. Both the headless and the windowed run start here.
#pragma once

#include <string>

#include "content/Catalogue.h"
#include "content/Tuning.h"

namespace ws {
class Engine;
}

namespace ws::app {

// `levelsFolder` empty: the default folder.
content::Catalogue BuildGameScene(Engine& engine, const std::string& levelsFolder, const content::Tuning& tuning = {});
// The same from a catalogue already read.
content::Catalogue BuildGameScene(Engine& engine, content::Catalogue catalogue, const content::Tuning& tuning = {});

}  // namespace ws::app
