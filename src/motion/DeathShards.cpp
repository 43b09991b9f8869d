#include "motion/DeathShards.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void DeathShards::OnUpdate() {
    const float dt = engine().deltaTime();
    age_ += dt;
    const float left = std::clamp(1.0f - age_ / lifetime, 0.0f, 1.0f);
    std::size_t i = 0;
    for (const auto& child : gameObject().children()) {
        if (i >= velocities.size()) break;
        Vec3& v = velocities[i++];
        Vec3 p = child->localPosition() + v * dt;
        v.y -= gravity * dt;
        if (p.y < 0.0f) {  // the floor the unit stood on
            p.y = 0.0f;
            v = Vec3(v.x * 0.6f, -v.y * 0.3f, v.z * 0.6f);
        }
        child->SetLocalPosition(p, Motion::Jump);
        child->SetLocalScale(Vec3(left));
    }
}

}  // namespace ws
