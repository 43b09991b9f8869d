#include "ui/BlockLabels.h"

#include <vector>

#include "platform/GameObject.h"
#include "platform/Render.h"
#include "ui/UiBlockAction.h"

namespace ws {

namespace {

// The walks below run every frame: they read components in place rather than gather them into new
// lists, and keep their lists' room from frame to frame.
void Collect(GameObject& o, std::vector<UiBlockAction*>& out) {
    for (const auto& c : o.components())
        if (auto* block = dynamic_cast<UiBlockAction*>(c.get())) out.push_back(block);
    for (const auto& child : o.children()) Collect(*child, out);
}

// Moves a tag and everything drawn on it so that its rectangle is centred on the point.
void CentreOn(GameObject& tag, Vec2 point, std::vector<GameObject*>& stack) {
    const UiElement* anchor = tag.GetComponent<UiElement>();
    if (!anchor) return;
    const Vec2 shift = point - Vec2(anchor->rect.x + anchor->rect.width / 2.0f, anchor->rect.y + anchor->rect.height / 2.0f);
    stack.assign(1, &tag);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components()) {
            if (auto* e = dynamic_cast<UiElement*>(c.get())) {
                e->rect.x += shift.x;
                e->rect.y += shift.y;
            }
        }
        for (const auto& child : o->children()) stack.push_back(child.get());
    }
}

}  // namespace

void BlockLabels::OnUpdate() {
    std::array<bool, 3> placed{};
    GameObject* holder = BoardHolder.get();
    static const std::vector<std::shared_ptr<GameObject>> kNone;
    for (const auto& board : holder ? holder->children() : kNone) {
        if (board->destroyPending() || !board->activeInHierarchy()) continue;  // the one leaving this frame
        const Camera* camera = board->GetComponentInChildren<Camera>();
        if (!camera) continue;
        blocks_.clear();
        Collect(*board, blocks_);
        for (UiBlockAction* block : blocks_) {
            const auto type = static_cast<std::size_t>(block->MyType);
            GameObject* tag = type < Tags.size() ? Tags[type].get() : nullptr;
            if (!tag || placed[type]) continue;
            const Vec2 seen = camera->WorldToReference(block->gameObject().position());
            CentreOn(*tag, seen + Vec2(0.0f, kLift), stack_);
            placed[type] = true;
        }
    }
    for (std::size_t i = 0; i < Tags.size(); ++i)
        if (GameObject* tag = Tags[i].get(); tag && tag->activeSelf() != placed[i]) tag->SetActive(placed[i]);
}

}  // namespace ws
