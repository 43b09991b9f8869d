// The authored tuning values of the scene, which a run may change without editing code
// (`warpslide run --set maxTryAfterAdShow=3`).
#pragma once

#include <string>
#include <vector>

namespace ws::content {

struct Tuning {
    int maxTryAfterAdShow = 6;     // level loads between two interstitials
    float swipeThreshold = 50.0f;  // pixels along a touch's main axis that make it a swipe
    float timeThreshold = 0.3f;    // seconds within which a touch must end to be a swipe
};

// Sets one value from "NAME=VALUE"; false, with `error` saying what is wrong, for an unknown name or a
// value out of its range.
bool ApplyTuning(const std::string& assignment, Tuning& tuning, std::string& error);

// One line per value: its name, range and default, for --help.
std::string TuningHelp();

}  // namespace ws::content
