// The pieces a unit bursts into: its children fly out from where it died, fall, bounce on the floor
// and shrink away within the effect's life. Fixed directions, so a death draws nothing from the
// game's random source.
#pragma once

#include <vector>

#include "core/Types.h"
#include "platform/Component.h"

namespace ws {

class DeathShards : public Component {
public:
    std::vector<Vec3> velocities;  // one per child, in the effect's units per second
    float gravity = 30.0f;         // units per second squared
    float lifetime = 0.9f;         // seconds until the shards are gone

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    float age_ = 0.0f;
    // As first shown: a copy shown again (the effect pool's) bursts from the start once more.
    bool shown_ = false;
    struct Place {
        Vec3 position, scale;
    };
    std::vector<Vec3> startVelocities_;
    std::vector<Place> startPlaces_;
};

}  // namespace ws
