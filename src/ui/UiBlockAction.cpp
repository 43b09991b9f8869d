// A menu press block: the player's unit pushes its top down, and once the top is down the block acts.
#include "ui/UiBlockAction.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "ui/ButtonClickHandler.h"

namespace ws {

namespace {
constexpr float kPressedHeight = 0.0f;
constexpr float kReleasedHeight = 0.2f;
constexpr float kTravelSeconds = 0.2f;
}  // namespace

void UiBlockAction::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag(PlayerTag)) BtnPressed(false);
}

// Whoever leaves, the top comes back up: only the player's unit can have pushed it down.
void UiBlockAction::OnTriggerExit(GameObject& /*other*/) { BtnRelesed(); }

void UiBlockAction::BtnPressed(bool isByUi) {
    GameObject* top = ButtonTop.get();
    if (!top) {
        engine().log().Warning("UiBlockAction on '" + gameObject().Path() + "': ButtonTop is not set; press ignored");
        return;
    }
    Ref<UiBlockAction> self = this;  // the block may be gone with its board before the press ends
    engine().tweens().MoveLocalAxis(*top, Axis::Y, kPressedHeight, kTravelSeconds).OnComplete([self, isByUi] {
        UiBlockAction* block = self.get();
        if (!block) return;
        if (ButtonClickHandler* handler = ButtonClickHandler::instance.get()) {
            switch (block->MyType) {
                case UIBlockType::play:
                    handler->PlayBtnAudio();
                    handler->StartBtnClicked();
                    break;
                case UIBlockType::levelSelect:
                    handler->PlayBtnAudio();
                    handler->LevelSelectBtnClicked();
                    break;
                case UIBlockType::setting:
                    handler->PlayBtnAudio();
                    handler->SettingBtnClicked();
                    break;
            }
        }
        if (isByUi) block->BtnRelesed();
    });
}

void UiBlockAction::BtnRelesed() {
    GameObject* top = ButtonTop.get();
    if (!top) return;
    engine().tweens().MoveLocalAxis(*top, Axis::Y, kReleasedHeight, kTravelSeconds);
}

}  // namespace ws
