// A star collected once by whichever unit reaches it first: counted by the board, hidden, with an effect
// left in the scene and a sound.
#include "objects/CollectableStar.h"

#include "objects/EffectSound.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void CollectableStar::OnStart() {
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
    if (const Template* effect = starColletedParticalSystem.get())
        engine().Instantiate(*effect, gameObject().position(), effect->rotation);
    if (EffectSoundOn())
        if (AudioSource* source = myAudioSource.get()) source->Play();
}

}  // namespace ws
