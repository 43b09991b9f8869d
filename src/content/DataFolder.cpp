/*
 * Looks for the first folder that holds levels/catalogue.json and returns it, or an error naming
 * the places it tried. The two-argument search gets all its input as arguments; the overload
 * without arguments feeds it this process's environment and executable path. Misses are appended
 * to `looked` in search order and Joined turns that list into the error line, so a new place to
 * look has to add its own entry.
 */
#include "content/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ws::content {

namespace fs = std::filesystem;

namespace {

// The error_code overload gives false instead of throwing, so a folder that cannot be read counts
// as a miss and the search goes on.
bool HoldsLevels(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "levels" / "catalogue.json", ec);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
    return text;
}

}  // namespace

DataLookup FindDataFolder(const char* dataVariable, const std::string& executable) {
    DataLookup lookup;
    if (dataVariable && *dataVariable) {
        // Asked for by name: a wrong folder is told, not passed over for another copy of the game.
        if (HoldsLevels(dataVariable)) {
            lookup.folder = dataVariable;
            return lookup;
        }
        lookup.looked.push_back(std::string("WARPSLIDE_DATA=") + dataVariable + " (no levels/catalogue.json there)");
        lookup.error = "no levels found: " + Joined(lookup.looked);
        return lookup;
    }
    lookup.looked.push_back("WARPSLIDE_DATA (not set)");
    if (executable.empty()) {
        lookup.looked.push_back("beside the executable (its path is unknown)");
    } else {
        const fs::path bin = fs::path(executable).parent_path();
        const fs::path beside = (bin / ".." / "share" / "warpslide").lexically_normal();
        if (HoldsLevels(beside)) {
            lookup.folder = beside.string();
            return lookup;
        }
        lookup.looked.push_back(beside.string() + " (no levels/catalogue.json)");
        // The build tree: share/warpslide in a folder further up (test programs sit deeper than the game).
        for (fs::path up = bin.parent_path(); !up.empty(); up = up.parent_path()) {
            const fs::path candidate = up / "share" / "warpslide";
            // The first round usually arrives at `beside` again, which has been tried and listed
            // already.
            if (candidate.lexically_normal() != beside && HoldsLevels(candidate)) {
                lookup.folder = candidate.string();
                return lookup;
            }
            // The root is its own parent, so an absolute path would loop for ever without this; a
            // relative one shrinks to an empty path and ends at the loop's condition.
            if (up == up.parent_path()) break;
        }
        lookup.looked.push_back("share/warpslide in every folder above " + bin.string() + " (none)");
    }
    lookup.error = "no levels found: " + Joined(lookup.looked) + "; set WARPSLIDE_DATA to the folder holding levels/, or give --levels";
    return lookup;
}

std::string ExecutablePath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

DataLookup FindDataFolder() { return FindDataFolder(std::getenv("WARPSLIDE_DATA"), ExecutablePath()); }

}  // namespace ws::content
