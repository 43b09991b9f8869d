// A battery picked up once by any unit: it charges the teleporter, pulses, flies into it and disappears.
#include "objects/Battery.h"

#include <optional>
#include <string>

#include "objects/EffectSound.h"
#include "objects/Teleporter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

namespace ws {

void Battery::OnStart() {
    const std::string where = gameObject().Path();
    if (!MyTrigger) engine().log().Error("Battery on " + where + ": MyTrigger is not set");
    myAudioSource = gameObject().GetComponent<AudioSource>();
    AudioSource* source = myAudioSource.get();
    if (!source) {
        engine().log().Warning("Battery on " + where + ": no AudioSource, it is picked up silently");
        return;
    }
    source->volume = EffectVolume();
    source->clip = myCollectClip;
}

void Battery::OnTriggerEnter(GameObject& /*other*/) {
    if (pickedUp_) return;
    pickedUp_ = true;
    if (BoxCollider* trigger = MyTrigger.get()) trigger->SetEnabled(false);
    if (EffectSoundOn())
        if (AudioSource* source = myAudioSource.get()) source->Play();
    Teleporter::GainCharge.Raise();
    const std::optional<Vec3> target = Teleporter::TeleportLocation.Ask();

    GameObject& self = gameObject();
    // Both tweens move the battery's own object, and a tween dies with its object, so the callback can
    // hold the object itself: a closure this small is kept inside the callback, with nothing allocated.
    const auto disappear = [o = &self] { o->SetActive(false); };
    Tween pulse = engine().tweens().Scale(self, 1.1f, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    if (!target) {
        // No teleporter to fly to: the battery vanishes where it lies once it has pulsed.
        pulse.OnComplete(disappear);
        return;
    }
    engine().tweens().Move(self, *target, MoveSpeed).SetSpeedBased().SetEase(Ease::Linear).OnComplete(disappear);
}

}  // namespace ws
