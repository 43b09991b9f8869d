// Where the game's data is: a folder holding levels/ (catalogue.json and the level files) and assets/
// (the music). An installed copy and a build tree look it up the same way, never by a path fixed at build
// time: $WARPSLIDE_DATA when set, then ../share/warpslide beside the executable (/usr/games/warpslide finds
// /usr/share/warpslide), then share/warpslide in a folder above the executable (the build tree links its
// share/warpslide to the sources, so build/<preset>/src/warpslide and the test programs find it).
#pragma once

#include <string>
#include <vector>

namespace ws::content {

struct DataLookup {
    std::string folder;               // empty when nothing was found
    std::vector<std::string> looked;  // each place tried, with why it was passed over
    std::string error;                // when `folder` is empty: one line naming where it looked
};

// `dataVariable`: the value of $WARPSLIDE_DATA (null when unset); `executable`: the running program's path.
DataLookup FindDataFolder(const char* dataVariable, const std::string& executable);
// The same for this process: $WARPSLIDE_DATA and /proc/self/exe.
DataLookup FindDataFolder();

// The running program's own path ("" where the system does not say).
std::string ExecutablePath();

}  // namespace ws::content
