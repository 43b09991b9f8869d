/*
 * Throws the object's children outward, pairing child i with velocity i. The first enable records
 * the starting velocities, places and scales; later enables restore them, because OnUpdate
 * overwrites all three as it moves and shrinks the pieces.
 */
#include "motion/DeathShards.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void DeathShards::OnEnable() {
    const auto& shards = gameObject().children();
    if (!shown_) {
        shown_ = true;
        startVelocities_ = velocities;
        startPlaces_.clear();
        for (const auto& child : shards) startPlaces_.push_back({child->localPosition(), child->localScale()});
        return;
    }
    age_ = 0.0f;
    velocities.assign(startVelocities_.begin(), startVelocities_.end());
    for (std::size_t i = 0; i < shards.size() && i < startPlaces_.size(); ++i) {
        shards[i]->SetLocalPosition(startPlaces_[i].position, Motion::Jump);
        shards[i]->SetLocalScale(startPlaces_[i].scale);
    }
}

void DeathShards::OnUpdate() {
    const float dt = engine().deltaTime();
    age_ += dt;
    // Shrinks linearly: at age 0.45 of a 0.9 lifetime the scale is 0.5, and the clamp holds it at
    // 0 afterwards.
    const float left = std::clamp(1.0f - age_ / lifetime, 0.0f, 1.0f);
    std::size_t i = 0;
    for (const auto& child : gameObject().children()) {
        if (i >= velocities.size()) break;
        Vec3& v = velocities[i++];
        Vec3 p = child->localPosition() + v * dt;
        v.y -= gravity * dt;
        if (p.y < 0.0f) {  // the floor the unit stood on
            p.y = 0.0f;
            // A piece landing at -10 vertically rebounds at 3 and keeps 60% of its sideways speed.
            v = Vec3(v.x * 0.6f, -v.y * 0.3f, v.z * 0.6f);
        }
        child->SetLocalPosition(p, Motion::Jump);
        child->SetLocalScale(Vec3(left));
    }
}

}  // namespace ws
