// A star on the board: collected the first time any unit slides into it, with an effect and a sound.
#pragma once

#include "core/Channel.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace ws {

class GameObject;

class CollectableStar : public Component {
public:
    static inline ClassChannel<void()> starColleted;

    Ref<GameObject> starMesh;
    TemplatePtr starColletedParticalSystem;
    AudioClipPtr myCollectClip;
    Ref<AudioSource> myAudioSource;
    bool isColleted = false;

protected:
    void OnStart() override;
    void OnTriggerEnter(GameObject& other) override;
};

}  // namespace ws
