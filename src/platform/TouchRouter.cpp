/*
 * Settles in Begin who owns a finger: an entry in held_ keeps its later events from the game, and
 * without one they pass to Input. Move, End and Cancel route by that map alone, so a modal canvas
 * opening or closing mid-gesture does not reroute a finger. Hit lookup walks the object tree,
 * overwriting a single pointer as it goes.
 */
#include "platform/TouchRouter.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

namespace {

bool Shown(const Component& c) { return c.isActiveAndEnabled(); }

template <class T>
void HitIn(GameObject& o, Vec2 point, UiElement*& hit) {
    // The last match wins. Walk tries toggles after buttons, so a toggle beats a button on the
    // same object.
    for (T* c : o.GetComponents<T>())
        if (Shown(*c) && c->rect.Contains(point)) hit = c;
}

void Walk(GameObject& o, Vec2 point, UiElement*& hit) {
    if (!o.activeInHierarchy()) return;
    HitIn<Button>(o, point, hit);
    HitIn<Toggle>(o, point, hit);
    for (const auto& child : o.children()) Walk(*child, point, hit);
}

GameObject* TopModal(Engine& engine) {
    GameObject* top = nullptr;
    // No early exit: a later root's shown modal replaces an earlier one's.
    for (const auto& root : engine.rootObjects())
        if (auto* m = root->GetComponentInChildren<ModalCanvas>(); m && Shown(*m)) top = &m->gameObject();
    return top;
}

bool Interactable(UiElement& c) {
    if (auto* b = dynamic_cast<Button*>(&c)) return b->interactable;
    if (auto* t = dynamic_cast<Toggle*>(&c)) return t->interactable;
    return false;
}

// A button held by a touch shows pressed until the touch lets go.
void Hold(UiElement* c, bool held) {
    if (auto* b = dynamic_cast<Button*>(c)) b->pressed = held && b->interactable;
}

void ClickControl(UiElement& c) {
    if (auto* b = dynamic_cast<Button*>(&c)) b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(&c)) t->Click();
}

}  // namespace

UiElement* ControlAt(Engine& engine, Vec2 point) {
    UiElement* hit = nullptr;
    if (GameObject* modal = TopModal(engine)) {
        Walk(*modal, point, hit);
        return hit;
    }
    for (GameObject* root : engine.roots()) Walk(*root, point, hit);
    return hit;
}

bool ModalCanvasShown(Engine& engine) { return TopModal(engine) != nullptr; }

void TouchRouter::Begin(Engine& engine, Input& input, int finger, Vec2 point) {
    UiElement* control = ControlAt(engine, point);
    if (control || ModalCanvasShown(engine)) {
        // Stored even when control is null, so a touch on a modal's empty space is withheld from
        // the game until it ends.
        held_[finger] = {control, point};
        Hold(control, true);
        return;
    }
    // An entry left from an earlier touch of this finger would otherwise swallow this one's moves
    // and end.
    held_.erase(finger);
    input.BeginTouch(finger, point);
}

void TouchRouter::Move(Input& input, int finger, Vec2 point) {
    if (!held_.count(finger)) input.MoveTouch(finger, point);
}

void TouchRouter::End(Engine& engine, Input& input, int finger, Vec2 point) {
    const auto it = held_.find(finger);
    if (it == held_.end()) {
        input.EndTouch(finger, point);
        return;
    }
    const Held held = it->second;
    held_.erase(it);
    UiElement* control = held.control.get();
    Hold(control, false);
    // Each axis is tested alone: with a slop of 50, a drift of (40, 45) is a tap though about 60
    // long.
    const bool tap = std::abs(point.x - held.start.x) <= kTapSlop && std::abs(point.y - held.start.y) <= kTapSlop;
    if (control && tap && ControlAt(engine, point) == control && Interactable(*control)) ClickControl(*control);
}

void TouchRouter::Cancel(Input& input, int finger) {
    const auto it = held_.find(finger);
    if (it == held_.end()) return input.CancelTouch(finger);
    Hold(it->second.control.get(), false);
    held_.erase(it);
}

void TouchRouter::Key(Engine& engine, Input& input, ws::Key key, bool down) {
    if (ModalCanvasShown(engine)) return;
    if (down) input.PressKey(key);
    else input.ReleaseKey(key);
}

}  // namespace ws
