// The handlers that every on-screen control calls: level requests, screens, sound and music switches,
// button sounds, the rewarded level skip and the delayed death popup.
#pragma once

#include "platform/Singleton.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace ws {

class GameObject;

class ButtonClickHandler : public Component {
public:
    static inline Singleton<ButtonClickHandler> instance;

    Ref<GameObject> LevelSkipBtn;
    Ref<TweenAnimation> ToggleOnBtnAnim;
    Ref<TweenAnimation> ToggleOffBtnAnim;
    Ref<TweenAnimation> ToggleMusicOnBtnAnim;
    Ref<TweenAnimation> ToggleMusicOffBtnAnim;
    // OnCreate sets this to the source on the same object, replacing any source assigned before.
    Ref<AudioSource> myAudioSource;
    AudioClipPtr PlayBtnClip;
    AudioClipPtr RestartBtnClip;
    AudioClipPtr BackBtnClip;
    AudioClipPtr ToggleBtnClip;
    // True from ShowDeathPopup(true) on. The routine does not clear it when the popup opens;
    // ShowDeathPopup(false) does, after stopping the wait.
    bool isRunning = false;
    const float waitTime = 1.5f;

    void StartBtnClicked();
    void ResetBtnClicked();
    // Opens the in-game page even when no level could be requested.
    void NextLevelBtnClicked();
    void LevelSelectBtnClicked();
    void GotoHomeBtn();
    void SettingBtnClicked();
    void LevelSkipPopupOpenBtnClicked();
    void LevelSkipPopupCloseBtnClicked();
    void UpdateLevelSkipBtn(bool status);
    // Clears the collected stars, raises UpdateBtn for the next level, then goes through
    // NextLevelBtnClicked: on level 4 both get 5.
    void WatchVideoAdBtnClicked();
    // The four toggle handlers act only on true, so a false changes neither the setting nor the
    // sound.
    void SoundToggleONClicked(bool value);
    void SoundToggleOFFClicked(bool value);
    void MusicToggleONClicked(bool value);
    void MusicToggleOFFClicked(bool value);
    void PlayBtnAudio();
    void RestartBtnAudio();
    void BackBtAudio();
    void ToggleBtnAudio();
    void ShowDeathPopup(bool value);
    void _UpdateAudio(int value);

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    Routine waitBeforeOpen();
    void PlayClip(const AudioClipPtr& clip);
};

}  // namespace ws
