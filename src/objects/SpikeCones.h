// The look of a spike wall's cones: they follow the wall's travel squeezed into the floor's depth, so
// that sunk spikes show as short points in the floor and never reach below it.
#pragma once

#include "platform/Component.h"

namespace ws {

class SpikeCones : public Component {
public:
    float travel = 2.0f;       // how far the wall's spike node sinks, in its parent's units
    float sunkShare = 0.25f;   // of their full height the cones keep when sunk

protected:
    void OnUpdate() override;
};

}  // namespace ws
