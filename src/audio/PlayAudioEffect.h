// The level objects' one-shot sounds, played from a pool of reusable sources that grows when all are busy.
// A clip started again within `sameStartWindow` of its last start is not started twice in phase (a
// comb-filtered double): the sounding copy is made louder instead.
#pragma once

#include <string>
#include <vector>

#include "platform/Singleton.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace ws {

class GameObject;

class PlayAudioEffect : public Component {
public:
    static inline Singleton<PlayAudioEffect> instance;

    TemplatePtr AudioSourcePrefeb;  // a template whose root carries the AudioSource to copy
    Ref<GameObject> PoolParent;
    int maxStartingSize = 5;
    double sameStartWindow = 0.05;  // seconds of game time
    std::vector<Ref<AudioSource>> AudioPool;
    AudioClipPtr unitDeathClip;
    AudioClipPtr unitWormHoleClip;
    AudioClipPtr switchOnClip;
    AudioClipPtr unitTeleportAnimationClip;
    AudioClipPtr PlayerDeathEffectClip;

    void PlayAudioFromPoolSource(const AudioClipPtr& clip);
    void PlayUnitDeathSound();
    void PlayUnitWormHoleSound();
    void PlaySwitchOnClip();
    void PlayPlayerOnTeleporterAnimationAudio();
    void PlayPlayerDeathEffectAudio();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void CreateAudioSourcePool();
    AudioSource* CreatePooledSource();
    void ReportPrefabFault(const std::string& what);

    // A start that later starts of the same clip join: its source, and its volume before any of them.
    struct Start {
        Ref<AudioSource> source;
        const AudioClip* clip;
        double time;
        float volume;
        int count;
    };
    Start* JoinableStart(const AudioClip* clip);
    void Restore(AudioSource& source);

    std::vector<Start> starts_;
    bool prefabFaultReported_ = false;  // a broken template is reported once, not on every effect
};

}  // namespace ws
