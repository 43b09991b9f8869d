#include "platform/Ui.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

ReferenceViewport ReferenceViewport::Fit(int drawableWidth, int drawableHeight) {
    const float w = static_cast<float>(drawableWidth), h = static_cast<float>(drawableHeight);
    ReferenceViewport v;
    v.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    if (!(v.scale > 0.0f)) v.scale = 1.0f;  // a zero-sized drawable shows nothing but must not divide by zero
    v.x = (w - kReferenceWidth * v.scale) * 0.5f;
    v.y = (h - kReferenceHeight * v.scale) * 0.5f;
    return v;
}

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
    if (ToggleGroup* old = group.get(); old && old != &g) old->Unregister(*this);
    group = &g;
    g.Register(*this);
    if (isOn_) g.NotifyOn(*this);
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
    if (columns < 1) {
        if (reportedColumns_ != columns) {
            reportedColumns_ = columns;
            engine().log().Error("GridLayout on " + gameObject().Path() + ": columns is " + std::to_string(columns) +
                                 ", it must be at least 1; the children stay where they are");
        }
        return;
    }
    reportedColumns_ = columns;  // a later bad count is reported again
    const auto& kids = gameObject().children();
    int cell = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        auto* anchor = kids[i]->GetComponent<UiElement>();
        if (!anchor || !kids[i]->activeSelf()) continue;
        const int col = cell % columns;
        const int row = cell / columns;
        ++cell;
        const float x = rect.x + static_cast<float>(col) * (cellSize.x + spacing.x);
        const float y = rect.y + rect.height - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y;
        // The child's whole tree moves with its root control, which keeps its own size.
        MoveSubtree(*kids[i], {x - anchor->rect.x, y - anchor->rect.y});
    }
}

void ToggleGroup::Register(Toggle& t) {
    const bool known = std::any_of(members_.begin(), members_.end(), [&](const Ref<Toggle>& m) { return m.get() == &t; });
    if (!known) members_.emplace_back(&t);
}

void ToggleGroup::Unregister(const Toggle& t) {
    std::erase_if(members_, [&](const Ref<Toggle>& m) { return m.get() == &t || !m; });
}

void ToggleGroup::NotifyOn(Toggle& on) {
    Register(on);  // a toggle handed the group directly joins it here
    const auto members = members_;  // a listener may change the group
    for (const auto& member : members)
        if (Toggle* t = member.get(); t && t != &on) t->SetIsOn(false);
}

}  // namespace ws
