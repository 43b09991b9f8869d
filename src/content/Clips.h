// The game's named sound clips and music tracks. Effects are synthesized when a sound device first
// plays them (never in a run without sound); music tracks name Standard MIDI Files under the assets folder, rendered as they play.
#pragma once

#include <string>
#include <vector>

#include "platform/Audio.h"

namespace ws::content {

struct GameClips {
    AudioClipPtr swipe, starCollect, batteryCollect, teleportWin;
    AudioClipPtr buttonPlay, buttonRestart, buttonBack, buttonToggle;
    AudioClipPtr unitDeath, wormhole, switchOn, teleportLift, playerDeath;
    AudioClipPtr starSuccess, starFail;
    std::vector<AudioClipPtr> music;

    std::vector<AudioClipPtr> effects() const;  // every clip but the music
};

// The same clip objects for the whole run, so every copy of a level shares them.
const GameClips& Clips();
// A fresh set, synthesized again (what start-up costs).
GameClips MakeClips();

// Where the music files are: $WARPSLIDE_ASSETS, else assets/ of the data folder (content/DataFolder.h).
std::string DefaultAssetsFolder();

}  // namespace ws::content
