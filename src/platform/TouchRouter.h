// Touches in a window, routed as a player expects. A touch that begins on a shown, live control
// (button or toggle) belongs to the interface: it never reaches the game's input, so it never becomes a
// swipe, and it clicks the control when it ends as a tap (within kTapSlop of where it began) on the same
// control, if the control is interactable then. Every other touch reaches the game's input unchanged.
// While a modal canvas is live, touches elsewhere and every key are swallowed.
// Points are in the 414 x 736 reference frame, origin bottom-left, as the game reads touches.
#pragma once

#include <map>

#include "core/Types.h"
#include "platform/Input.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace ws {

class Engine;

inline constexpr float kTapSlop = 50.0f;  // the swipe threshold: a shorter gesture is a tap

// The topmost shown, live button or toggle at a point: the interface is drawn in scene order (roots in
// order, each object before its children), so the last one hit is on top. Inside a live modal canvas
// only its own controls count. Interactable or not: a locked button still takes the touch.
UiElement* ControlAt(Engine& engine, Vec2 point);
bool ModalCanvasShown(Engine& engine);

class TouchRouter {
public:
    void Begin(Engine& engine, Input& input, int finger, Vec2 point);
    void Move(Input& input, int finger, Vec2 point);
    void End(Engine& engine, Input& input, int finger, Vec2 point);
    void Cancel(Input& input, int finger);
    // Keys go to the game unless a modal canvas is on screen.
    void Key(Engine& engine, Input& input, ws::Key key, bool down);

private:
    struct Held {
        Ref<UiElement> control;  // none: the touch belongs to a modal canvas and hit nothing
        Vec2 start;
    };
    std::map<int, Held> held_;
};

}  // namespace ws
