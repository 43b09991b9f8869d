// A battery: picked up by any unit, it charges the teleporter, pulses and flies into it.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Trigger.h"

namespace ws {

class GameObject;

class Battery : public Component {
public:
    Ref<BoxCollider> MyTrigger;
    float MoveSpeed = 10.0f;
    AudioClipPtr myCollectClip;
    Ref<AudioSource> myAudioSource;

protected:
    void OnStart() override;
    void OnTriggerEnter(GameObject& other) override;

private:
    bool pickedUp_ = false;  // holds even when MyTrigger was left unset
};

}  // namespace ws
