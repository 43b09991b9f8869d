// The 414 x 736 portrait reference frame the interface is laid out in, fitted into a window of any size
// by one uniform scale, centred, with bars (letterboxing) on the sides that are left over. Window
// points have y growing downward; reference points have their origin bottom-left.
#pragma once

#include "core/Types.h"

namespace ws {

struct Letterbox {
    float scale = 1.0f;    // window units per reference unit
    float offsetX = 0.0f;  // left bar, in window units
    float offsetY = 0.0f;  // top bar, in window units
};

// The fit of the reference frame into a width x height area (window points or drawable pixels alike).
Letterbox FitReferenceFrame(float width, float height);
Vec2 WindowToReference(Vec2 window, const Letterbox& box);
Vec2 ReferenceToWindow(Vec2 reference, const Letterbox& box);

}  // namespace ws
