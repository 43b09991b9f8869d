// The levels a run plays, checked before the game starts: a run with no home board or no level that loads
// would open on an empty screen, so the program says what is missing and stops instead.
#pragma once

#include <string>

#include "content/Catalogue.h"

namespace ws::app {

// `flag` (--levels) when given, else the levels of the data folder. False, with `error` saying where it
// looked, when there is none.
bool ChooseLevelsFolder(const std::string& flag, std::string& folder, std::string& error);

// False, with `error` naming the folder and what is missing, when the catalogue read from `folder` has no
// home board or not one level that loads.
bool CatalogueIsPlayable(const content::Catalogue& catalogue, const std::string& folder, std::string& error);

}  // namespace ws::app
