// What every on-screen control does: level requests and screens through the channels, the stored sound
// switches, the button sounds on one source, the rewarded skip and the delayed death popup.
#include "ui/ButtonClickHandler.h"

#include <optional>
#include <string>

#include "audio/SoundManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "persistence/SaveDataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/UIScreenManager.h"

namespace ws {

namespace {
void RestartAnimation(const Ref<TweenAnimation>& animation) {
    if (TweenAnimation* a = animation.get()) a->Restart();
}

// The current level, or nothing (with a warning naming the caller) when no catalogue answers.
std::optional<int> CurrentLevelID(Log& log, const char* caller) {
    const auto id = LevelLoader::GetCurrentLevelID.Ask();
    if (!id) log.Warning(std::string("ButtonClickHandler.") + caller + ": no level catalogue answered GetCurrentLevelID; no level requested");
    return id;
}
}  // namespace

void ButtonClickHandler::OnCreate() {
    instance.Claim(*this);
    myAudioSource = gameObject().GetComponent<AudioSource>();
}

void ButtonClickHandler::OnEnable() {
    if (instance.get() != this) return;  // a second copy listens to nothing before it goes
    Listen<&ButtonClickHandler::_UpdateAudio>(SoundManager::UpdateAudio);
}

void ButtonClickHandler::StartBtnClicked() {
    SaveDataManager* save = SaveDataManager::instance.get();
    LevelLoader::LoadLevelByID.Raise(save ? save->ReadMaxUnlockedLevel() : 0);
}

void ButtonClickHandler::ResetBtnClicked() {
    if (!LevelLoader::LoadLevelByID.HasHandlers()) return;
    if (const auto id = CurrentLevelID(engine().log(), "ResetBtnClicked")) LevelLoader::LoadLevelByID.Raise(*id);
}

void ButtonClickHandler::NextLevelBtnClicked() {
    if (LevelLoader::LoadLevelByID.HasHandlers())
        if (const auto id = CurrentLevelID(engine().log(), "NextLevelBtnClicked")) LevelLoader::LoadLevelByID.Raise(*id + 1);
    UIScreenManager::OpenScreen.Raise(UiScreens::InGameUIPage_0);
}

void ButtonClickHandler::LevelSelectBtnClicked() { UIScreenManager::OpenScreen.Raise(UiScreens::LevelSelectPage_0); }

void ButtonClickHandler::GotoHomeBtn() {
    LevelLoader::LoadMenuLevel.Raise();
    UIScreenManager::OpenScreen.Raise(UiScreens::HomePage_0);
}

void ButtonClickHandler::SettingBtnClicked() { UIScreenManager::OpenScreen.Raise(UiScreens::SettingUIPage_0); }

void ButtonClickHandler::LevelSkipPopupOpenBtnClicked() { UIScreenManager::OpenScreen.Raise(UiScreens::IGU_skipLevel_Popup_1); }

void ButtonClickHandler::LevelSkipPopupCloseBtnClicked() { UIScreenManager::OpenScreen.Raise(UiScreens::InGameUIPage_0); }

void ButtonClickHandler::UpdateLevelSkipBtn(bool status) {
    if (GameObject* button = LevelSkipBtn.get()) button->SetActive(status);
}

void ButtonClickHandler::WatchVideoAdBtnClicked() {
    // The skipped level's stars do not count; its star status is left as stored.
    LevelInfo::ResetLevelCollectedStar.Raise();
    const auto id = CurrentLevelID(engine().log(), "WatchVideoAdBtnClicked");
    if (!id) {
        UIScreenManager::OpenScreen.Raise(UiScreens::InGameUIPage_0);  // no skip to make: the popup closes all the same
        return;
    }
    UIScreenManager::UpdateBtn.Raise(*id + 1);
    NextLevelBtnClicked();
}

void ButtonClickHandler::SoundToggleONClicked(bool value) {
    if (!value) return;
    // The setting goes first so that the switch sound already plays at the new volume.
    if (SaveDataManager* save = SaveDataManager::instance.get()) save->WriteUserAudioSetting(1);
    RestartAnimation(ToggleOnBtnAnim);
    ToggleBtnAudio();
}

void ButtonClickHandler::SoundToggleOFFClicked(bool value) {
    if (!value) return;
    if (SaveDataManager* save = SaveDataManager::instance.get()) save->WriteUserAudioSetting(0);
    RestartAnimation(ToggleOffBtnAnim);
}

void ButtonClickHandler::MusicToggleONClicked(bool value) {
    if (!value) return;
    if (SaveDataManager* save = SaveDataManager::instance.get()) save->WriteUserMusicSetting(1);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBgMusic();
    RestartAnimation(ToggleMusicOnBtnAnim);
    ToggleBtnAudio();
}

void ButtonClickHandler::MusicToggleOFFClicked(bool value) {
    if (!value) return;
    if (SaveDataManager* save = SaveDataManager::instance.get()) save->WriteUserMusicSetting(0);
    RestartAnimation(ToggleMusicOffBtnAnim);
    ToggleBtnAudio();
}

void ButtonClickHandler::PlayBtnAudio() { PlayClip(PlayBtnClip); }
void ButtonClickHandler::RestartBtnAudio() { PlayClip(RestartBtnClip); }
void ButtonClickHandler::BackBtAudio() { PlayClip(BackBtnClip); }
void ButtonClickHandler::ToggleBtnAudio() { PlayClip(ToggleBtnClip); }

void ButtonClickHandler::PlayClip(const AudioClipPtr& clip) {
    // One source for every button: a new sound cuts the one still playing.
    AudioSource* source = myAudioSource.get();
    if (!source) return;
    source->clip = clip;
    source->Play();
}

void ButtonClickHandler::ShowDeathPopup(bool value) {
    if (value) {
        StartRoutine("waitBeforeOpen", waitBeforeOpen());
        isRunning = true;
    } else if (isRunning) {
        StopRoutine("waitBeforeOpen");
        isRunning = false;
    }
}

Routine ButtonClickHandler::waitBeforeOpen() {
    co_await Wait(waitTime);
    UIScreenManager::OpenScreen.Raise(UiScreens::IGU_PlayerDied_Popup_1);
}

void ButtonClickHandler::_UpdateAudio(int value) {
    if (AudioSource* source = myAudioSource.get()) source->volume = static_cast<float>(value);
}

}  // namespace ws
