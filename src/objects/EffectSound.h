// Whether the sound-effects switch lets a level object play its own sound, and the volume it implies.
#pragma once

#include "audio/SoundManager.h"

namespace ws {

// Without a sound manager (a bare board) nothing has switched the effects off.
inline bool EffectSoundOn() {
    const SoundManager* sound = SoundManager::instance.get();
    return !sound || sound->audioValue == 1;
}

inline float EffectVolume() {
    const SoundManager* sound = SoundManager::instance.get();
    return sound ? static_cast<float>(sound->audioValue) : 1.0f;
}

}  // namespace ws
