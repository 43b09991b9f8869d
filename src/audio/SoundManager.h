// The sound-effects and music switches while the game runs, the background music, and the two channels
// that carry a switch change to every component that makes sound.
#pragma once

#include <vector>

#include "core/Channel.h"
#include "platform/Singleton.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace ws {

class SoundManager : public Component {
public:
    static inline Singleton<SoundManager> instance;
    static inline ClassChannel<void(int)> UpdateAudio;
    static inline ClassChannel<void(int)> UpdateMusic;

    int audioValue = 1;
    int musicValue = 1;
    Ref<Toggle> AudioToggleOn;
    Ref<Toggle> AudioToggleOff;
    Ref<Toggle> MusicToggleOn;
    Ref<Toggle> MusicToggleOff;
    const float maxBGMVolume = 0.15f;
    std::vector<AudioClipPtr> backGroundMusics;
    Ref<AudioSource> bgMusicAudioSource;

    void PlayBgMusic();
    void _UpdateAudio(int value);
    void _UpdateMusic(int value);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
};

}  // namespace ws
