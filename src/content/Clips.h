// The game's named sound clips and music tracks. Each is a name and a length; the sound itself is
// synthesized from the name by the audio backend that plays it.
#pragma once

#include <vector>

#include "platform/Audio.h"

namespace ws::content {

struct GameClips {
    AudioClipPtr swipe, starCollect, batteryCollect, teleportWin;
    AudioClipPtr buttonPlay, buttonRestart, buttonBack, buttonToggle;
    AudioClipPtr unitDeath, wormhole, switchOn, teleportLift, playerDeath;
    AudioClipPtr starSuccess, starFail;
    std::vector<AudioClipPtr> music;
};

// The same clip objects for the whole run, so every copy of a level shares them.
const GameClips& Clips();

}  // namespace ws::content
