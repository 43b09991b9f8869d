// The level's exit: charged by its batteries, it lifts the player's unit away and finishes the level.
#pragma once

#include <string>

#include "core/Channel.h"
#include "core/Types.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace ws {

class GameObject;

class Teleporter : public Component {
public:
    static inline ClassChannel<void()> GainCharge;
    static inline ClassChannel<Vec3()> TeleportLocation;

    const std::string playerTag = "Player";
    Ref<ParticleEffect> TeleporterActivePS;
    int32_t currentCharges = 0;
    int32_t requiredCharges = 1;
    bool canTeleport = false;
    bool isPlayerStandingOn = false;
    Ref<AudioSource> myAudioSource;
    AudioClipPtr winTeleportClip;
    Ref<GameObject> PlayerUnit;

    Vec3 MyLocation();
    void BatteryColleted();
    void TeleportAudio();
    void MoveUnitInAir();
    void FinishLevel();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

private:
    void CountRequiredCharges();
    bool PlayerStillStandsOn();  // alive, and not sent away by a pad since it came
    uint64_t jumpsAtEntry_ = 0;
    Tween finishCall_;  // the lift's closing call, on a timeline of its own so it outlives the unit
};

}  // namespace ws
