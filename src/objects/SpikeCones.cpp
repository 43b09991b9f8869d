#include "objects/SpikeCones.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace ws {

void SpikeCones::OnUpdate() {
    const GameObject* node = gameObject().parent();
    if (!node || travel <= 0.0f) return;
    const float sunk = -node->localPosition().y;  // 0 up, `travel` down
    const float risen = std::clamp(1.0f - sunk / travel, 0.0f, 1.0f);
    // Undo the node's drop and show the rise as the cones' height instead.
    gameObject().SetLocalPosition({0.0f, sunk, 0.0f}, Motion::Jump);
    gameObject().SetLocalScale({1.0f, sunkShare + (1.0f - sunkShare) * risen, 1.0f});
}

}  // namespace ws
