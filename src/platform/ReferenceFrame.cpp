/*
 * Maps points between a window and the reference frame through one shared Letterbox, flipping y
 * each way.
 */
#include "platform/ReferenceFrame.h"

#include <algorithm>

#include "platform/Ui.h"

namespace ws {

Letterbox FitReferenceFrame(float width, float height) {
    // An empty area gets the default scale of 1, so WindowToReference does not divide by zero.
    if (width <= 0.0f || height <= 0.0f) return {};
    const float scale = std::min(width / kReferenceWidth, height / kReferenceHeight);
    return {scale, (width - kReferenceWidth * scale) / 2.0f, (height - kReferenceHeight * scale) / 2.0f};
}

Vec2 WindowToReference(Vec2 window, const Letterbox& box) {
    return {(window.x - box.offsetX) / box.scale, kReferenceHeight - (window.y - box.offsetY) / box.scale};
}

Vec2 ReferenceToWindow(Vec2 reference, const Letterbox& box) {
    return {box.offsetX + reference.x * box.scale, box.offsetY + (kReferenceHeight - reference.y) * box.scale};
}

}  // namespace ws
