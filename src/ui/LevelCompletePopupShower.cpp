// Each showing of the level-complete popup asks the board afresh whether every star was collected.
#include "ui/LevelCompletePopupShower.h"

#include "audio/SoundManager.h"
#include "flow/LevelInfo.h"
#include "platform/GameObject.h"

namespace ws {

namespace {
void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) o->SetActive(visible);
}

// These two sounds test the setting themselves: their source keeps its authored volume.
bool SoundOn() {
    SoundManager* sound = SoundManager::instance.get();
    return sound && sound->audioValue == 1;
}
}  // namespace

void LevelCompletePopupShower::OnEnable() {
    starStatus = LevelInfo::IsCollectedAllStar.Ask().value_or(false);
    Show(StarToDisplay, starStatus);
    Show(starShadowToDisplay, !starStatus);
}

void LevelCompletePopupShower::OnDisable() { Show(StarToDisplay, false); }

void LevelCompletePopupShower::OnStart() { myAudioSource = gameObject().GetComponent<AudioSource>(); }

void LevelCompletePopupShower::SuccesStarAudio() {
    AudioSource* source = myAudioSource.get();
    if (!source || !SoundOn()) return;
    source->clip = allStarSuccesfullyColletedClip;
    source->Play();
}

void LevelCompletePopupShower::IsFailStarAudio() {
    AudioSource* source = myAudioSource.get();
    if (!source || !SoundOn() || starStatus) return;
    source->clip = failedToCollectAllStarClip;
    source->Play();
}

}  // namespace ws
