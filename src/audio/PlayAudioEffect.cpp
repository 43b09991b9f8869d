// Plays the level objects' one-shot sounds on the first idle pooled source, adding a source only when
// every one is busy.
#include "audio/PlayAudioEffect.h"

#include <algorithm>
#include <cmath>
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

PlayAudioEffect::Start* PlayAudioEffect::JoinableStart(const AudioClip* clip) {
    const double now = engine().time();
    for (Start& start : starts_) {
        AudioSource* source = start.source.get();
        if (start.clip == clip && now - start.time <= sameStartWindow + 1e-6 && source && source->clip.get() == clip && source->isPlaying())
            return &start;
    }
    return nullptr;
}

// A source taken for a new sound gets back the volume it had before starts joined it.
void PlayAudioEffect::Restore(AudioSource& source) {
    std::erase_if(starts_, [&](Start& start) {
        AudioSource* s = start.source.get();
        if (s == &source) s->volume = start.volume;
        return !s || s == &source;
    });
}

void PlayAudioEffect::PlayAudioFromPoolSource(const AudioClipPtr& clip) {
    // Without a sound manager nothing has switched effects off.
    if (const SoundManager* sound = SoundManager::instance.get(); sound && sound->audioValue == 0) return;
    if (!clip) return;
    // n copies in phase would sound n times the amplitude with a hollow, doubled attack; one copy at the
    // square root of n is as loud as n sounds that are heard together, and never more than two copies.
    if (Start* start = JoinableStart(clip.get())) {
        ++start->count;
        start->source->volume = start->volume * std::min(2.0f, std::sqrt(static_cast<float>(start->count)));
        return;
    }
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
    Restore(*chosen);
    chosen->clip = clip;
    chosen->Play();
    starts_.push_back({Ref<AudioSource>(chosen), clip.get(), engine().time(), chosen->volume, 1});
}

void PlayAudioEffect::PlayUnitDeathSound() { PlayAudioFromPoolSource(unitDeathClip); }
void PlayAudioEffect::PlayUnitWormHoleSound() { PlayAudioFromPoolSource(unitWormHoleClip); }
void PlayAudioEffect::PlaySwitchOnClip() { PlayAudioFromPoolSource(switchOnClip); }
void PlayAudioEffect::PlayPlayerOnTeleporterAnimationAudio() { PlayAudioFromPoolSource(unitTeleportAnimationClip); }
void PlayAudioEffect::PlayPlayerDeathEffectAudio() { PlayAudioFromPoolSource(PlayerDeathEffectClip); }

}  // namespace ws
