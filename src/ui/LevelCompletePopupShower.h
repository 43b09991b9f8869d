// The level-complete popup's star: the earned star or its empty shadow, and the two star sounds.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace ws {

class GameObject;

class LevelCompletePopupShower : public Component {
public:
    Ref<GameObject> StarToDisplay;
    Ref<GameObject> starShadowToDisplay;
    AudioClipPtr allStarSuccesfullyColletedClip;
    AudioClipPtr failedToCollectAllStarClip;
    Ref<AudioSource> myAudioSource;
    bool starStatus = false;

    void SuccesStarAudio();
    void IsFailStarAudio();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
};

}  // namespace ws
