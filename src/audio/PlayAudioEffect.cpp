// Plays the level objects' one-shot sounds on the first idle pooled source, adding a source only when
// every one is busy.
#include "audio/PlayAudioEffect.h"

#include <string>

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void PlayAudioEffect::OnCreate() { instance.Claim(*this); }  // a second copy removes itself

void PlayAudioEffect::OnStart() {
    if (instance.get() == this) CreateAudioSourcePool();  // a second copy is on its way out
}

void PlayAudioEffect::CreateAudioSourcePool() {
    for (int i = 0; i < maxStartingSize; ++i) {
        if (!CreatePooledSource()) return;  // already reported; every further copy would fail the same way
    }
}

AudioSource* PlayAudioEffect::CreatePooledSource() {
    if (!AudioSourcePrefeb) {
        ReportPrefabFault("AudioSourcePrefeb is not set");
        return nullptr;
    }
    GameObject& copy = engine().Instantiate(*AudioSourcePrefeb, PoolParent.get());
    auto* source = copy.GetComponent<AudioSource>();
    if (!source) {
        ReportPrefabFault("AudioSourcePrefeb '" + AudioSourcePrefeb->name + "' has no AudioSource on its root");
        copy.Destroy();
        return nullptr;
    }
    AudioPool.emplace_back(source);
    return source;
}

void PlayAudioEffect::ReportPrefabFault(const std::string& what) {
    if (prefabFaultReported_) return;
    prefabFaultReported_ = true;
    engine().log().Error("PlayAudioEffect on " + gameObject().Path() + ": " + what + "; no sound effect can play");
}

void PlayAudioEffect::PlayAudioFromPoolSource(const AudioClipPtr& clip) {
    // Without a sound manager nothing has switched effects off.
    if (const SoundManager* sound = SoundManager::instance.get(); sound && sound->audioValue == 0) return;
    AudioSource* chosen = nullptr;
    for (const auto& ref : AudioPool) {
        AudioSource* source = ref.get();
        if (source && !source->isPlaying()) {
            chosen = source;
            break;
        }
    }
    if (!chosen) chosen = CreatePooledSource();
    if (!chosen) return;
    chosen->clip = clip;
    chosen->Play();
}

void PlayAudioEffect::PlayUnitDeathSound() { PlayAudioFromPoolSource(unitDeathClip); }
void PlayAudioEffect::PlayUnitWormHoleSound() { PlayAudioFromPoolSource(unitWormHoleClip); }
void PlayAudioEffect::PlaySwitchOnClip() { PlayAudioFromPoolSource(switchOnClip); }
void PlayAudioEffect::PlayPlayerOnTeleporterAnimationAudio() { PlayAudioFromPoolSource(unitTeleportAnimationClip); }
void PlayAudioEffect::PlayPlayerDeathEffectAudio() { PlayAudioFromPoolSource(PlayerDeathEffectClip); }

}  // namespace ws
