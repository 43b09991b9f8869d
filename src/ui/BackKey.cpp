// One step back per Escape: the screen shown decides what the step is.
#include "ui/BackKey.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "ui/ButtonClickHandler.h"
#include "ui/UIScreenManager.h"

namespace ws {

void BackKey::OnUpdate() {
    const UIScreenManager* screens = Screens.get();
    const bool home = screens && screens->shownScreen == UiScreens::HomePage_0;
    // The offer to quit lapses after its window, or as soon as the player leaves the home menu.
    if (firstPressAt_ >= 0.0 && (!home || engine().time() - firstPressAt_ > kQuitWindow)) RestoreHint();
    if (engine().input().GetKeyUp(Key::Escape)) Back();
}

void BackKey::Back() {
    const UIScreenManager* screens = Screens.get();
    ButtonClickHandler* buttons = ButtonClickHandler::instance.get();
    if (!screens || !buttons) return;
    switch (screens->shownScreen) {
        case UiScreens::HomePage_0:
            if (firstPressAt_ >= 0.0) {
                engine().log().Info("Quit: Escape pressed twice on the home menu");
                engine().Quit();
            } else {
                AskBeforeQuit();
            }
            return;
        case UiScreens::IGU_skipLevel_Popup_1:
            // No thanks to the video: the level goes on where it was.
            buttons->LevelSkipPopupCloseBtnClicked();
            buttons->BackBtAudio();
            return;
        case UiScreens::InGameUIPage_0:
        case UiScreens::IGU_LevelComplete_Popup_1:
        case UiScreens::IGU_AllLevelComplete_Popup_1:
        case UiScreens::IGU_PlayerDied_Popup_1:
        case UiScreens::LevelSelectPage_0:
        case UiScreens::SettingUIPage_0:
            // A finished or lost level has nothing behind its popup to go back to: the step is home.
            buttons->GotoHomeBtn();
            buttons->BackBtAudio();
            return;
        case UiScreens::none: return;
    }
}

void BackKey::AskBeforeQuit() {
    firstPressAt_ = engine().time();
    if (Text* hint = HintLabel.get()) {
        hintText_ = hint->text;
        hint->text = QuitHint;
    }
}

void BackKey::RestoreHint() {
    firstPressAt_ = -1.0;
    if (Text* hint = HintLabel.get(); hint && hint->text == QuitHint) hint->text = hintText_;
}

}  // namespace ws
