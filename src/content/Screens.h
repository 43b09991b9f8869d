// The pages and popups of the interface, laid out in the 414 x 736 portrait reference frame.
#pragma once

#include <string>
#include <vector>

#include "platform/Template.h"
#include "platform/Ui.h"
#include "ui/UIScreenManager.h"

namespace ws {
class ButtonClickHandler;
class AdManager;
class SoundManager;
class GameObject;
class SwipeCounter;
class SwipeUndo;
class HintShower;
}  // namespace ws

namespace ws::content {

struct ScreenLinks {
    ButtonClickHandler* buttons = nullptr;
    AdManager* ads = nullptr;
    SoundManager* sound = nullptr;
    SwipeCounter* counter = nullptr;
    SwipeUndo* undo = nullptr;
    HintShower* hints = nullptr;
    GameObject* boardHolder = nullptr;  // where the live board hangs: the home blocks' tags follow it
};

// Builds every screen under the canvas, binds the controls, and returns the screen tree.
std::vector<Screen> BuildScreens(GameObject& canvas, const ScreenLinks& links, UIScreenManager& manager);

// The template of one level button of the selector.
TemplatePtr LevelButtonTemplate();

// Helpers shared by the screens: a control with a background and a label.
Button& MakeButton(GameObject& parent, const std::string& name, Rect rect, const std::string& label);
Text& MakeLabel(GameObject& parent, const std::string& name, Rect rect, const std::string& text, float size = 24.0f);

}  // namespace ws::content
