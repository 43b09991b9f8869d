// The authored scene: the singletons on their objects, the level catalogue, and every page and popup
// with its controls bound to their handlers.
#pragma once

#include <string>
#include <vector>

#include "content/Tuning.h"
#include "flow/RouteAdvice.h"
#include "platform/Template.h"
#include "ui/UIScreenManager.h"

namespace ws::content {

struct SceneSettings {
    std::vector<TemplatePtr> levels;  // catalogue order; an empty entry is a level that failed to load
    TemplatePtr menu;
    std::vector<LevelChapter> chapters;  // the level selector's pages; empty: one page of every level
    std::vector<std::string> titles;  // per level, in catalogue order
    std::vector<int> pars;            // per level; -1 where none is stated
    RouteFinder routes;               // the hints' solver; none: no hints
    std::string interstitialAdUnit = "sim-interstitial-warpslide";
    std::string rewardedAdUnit = "sim-rewarded-warpslide";
    Tuning tuning;
};

// The scene's root is named "Game"; its objects are found by path from there ("Canvas/InGamePage/RestartBtn").
Template MakeGameScene(SceneSettings settings);

}  // namespace ws::content
