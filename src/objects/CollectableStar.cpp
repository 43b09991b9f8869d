// A star collected once by whichever unit reaches it first: counted by the board, hidden, with an effect
// left in the scene and a sound.
#include "objects/CollectableStar.h"

#include "objects/EffectPool.h"
#include "objects/EffectSound.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void CollectableStar::OnStart() {
    // The board's stars lie side by side under one map: as many copies of the effect as stars wait.
    if (EffectPool* pool = EffectPool::instance.get()) {
        const GameObject* map = gameObject().parent();
        pool->Warm(starColletedParticalSystem, map ? static_cast<int>(map->childCount()) : 1);
    }
    myAudioSource = gameObject().GetComponent<AudioSource>();
    AudioSource* source = myAudioSource.get();
    if (!source) {
        engine().log().Warning("CollectableStar on " + gameObject().Path() +
                               ": no AudioSource, it is collected silently");
        return;
    }
    source->volume = EffectVolume();
    source->clip = myCollectClip;
}

void CollectableStar::OnTriggerEnter(GameObject& /*other*/) {
    if (isColleted) return;
    isColleted = true;
    starColleted.Raise();

    if (GameObject* mesh = starMesh.get()) mesh->SetActive(false);
    // At the top level, so the effect outlives the board it was collected on.
    if (const Template* effect = starColletedParticalSystem.get()) {
        if (EffectPool* pool = EffectPool::instance.get())
            pool->Play(starColletedParticalSystem, gameObject().position(), effect->rotation);
        else
            engine().Instantiate(*effect, gameObject().position(), effect->rotation);
    }
    if (EffectSoundOn())
        if (AudioSource* source = myAudioSource.get()) source->Play();
}

}  // namespace ws
