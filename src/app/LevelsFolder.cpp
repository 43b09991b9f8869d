/*
 * Picks the folder to play from and then judges the catalogue read from it. The two steps are
 * separate: the first takes a given folder as it stands, without looking inside, and the second
 * reports the first thing that makes play impossible, from the list file to the home board to the
 * levels.
 */
#include "app/LevelsFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "content/DataFolder.h"

namespace ws::app {

bool ChooseLevelsFolder(const std::string& flag, std::string& folder, std::string& error) {
    if (!flag.empty()) {
        folder = flag;
        return true;
    }
    folder = content::DefaultLevelsFolder();
    if (!folder.empty()) return true;
    error = content::FindDataFolder().error;
    return false;
}

bool CatalogueIsPlayable(const content::Catalogue& catalogue, const std::string& folder, std::string& error) {
    // Only the catalogue's first error is quoted, and only in the messages where a failed load may
    // be the cause.
    const std::string first = catalogue.errors.empty() ? std::string() : ": " + catalogue.errors.front();
    const std::string where = "the levels folder " + folder + " cannot be played: ";
    std::error_code ec;
    // The form with an error code does not throw, so an unreadable path is reported like a missing
    // list.
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / "catalogue.json", ec)) {
        error = where + "it holds no catalogue.json (the list naming the home board and the levels)";
        return false;
    }
    if (!catalogue.menu) {
        error = where + "the home board is missing" + first;
        return false;
    }
    if (catalogue.levels.empty()) {
        error = where + "its catalogue.json lists no levels";
        return false;
    }
    // A level that failed to load stays in the list as null; one that did load is enough to play.
    if (std::none_of(catalogue.levels.begin(), catalogue.levels.end(), [](const auto& level) { return level != nullptr; })) {
        error = where + "none of the " + std::to_string(catalogue.levels.size()) + " levels its catalogue.json lists loads" + first;
        return false;
    }
    return true;
}

}  // namespace ws::app
