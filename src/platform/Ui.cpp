#include "platform/Ui.h"

#include "platform/GameObject.h"

namespace ws {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    const auto listeners = listeners_;  // a listener may add or remove listeners
    for (const auto& fn : listeners) fn();
    return true;
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (on && group) group->NotifyOn(*this);
    const auto listeners = listeners_;
    for (const auto& fn : listeners) fn(on);
}

bool Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (group) {
        SetIsOn(true);  // a tap on the toggle that is on leaves the group as it is
    } else {
        SetIsOn(!isOn_);
    }
    return true;
}

void Toggle::SetGroup(ToggleGroup& g) {
    group = &g;
    g.Register(*this);
}

namespace {
void MoveSubtree(GameObject& o, Vec2 delta) {
    for (auto* element : o.GetComponents<UiElement>()) {
        element->rect.x += delta.x;
        element->rect.y += delta.y;
    }
    for (const auto& child : o.children()) MoveSubtree(*child, delta);
}
}  // namespace

void GridLayout::Arrange() {
    const auto& kids = gameObject().children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        auto* anchor = kids[i]->GetComponent<UiElement>();
        if (!anchor) continue;
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const float x = rect.x + static_cast<float>(col) * (cellSize.x + spacing.x);
        const float y = rect.y + rect.height - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y;
        // The child's whole tree moves with its root control, which keeps its own size.
        MoveSubtree(*kids[i], {x - anchor->rect.x, y - anchor->rect.y});
    }
}

void ToggleGroup::NotifyOn(Toggle& on) {
    for (auto& member : members_)
        if (Toggle* t = member.get(); t && t != &on) t->SetIsOn(false);
}

}  // namespace ws
