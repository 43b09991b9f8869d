#include "content/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/Render.h"

namespace ws::content {

namespace {

struct Extent {
    Vec2 min{1e9f};
    Vec2 max{-1e9f};
};

// The bounds' corners as the camera sees them, in normalised device coordinates.
Extent Project(const Camera& camera, const BoardBounds& b) {
    const glm::mat4 viewProjection = camera.Projection() * MirroredLookAt(camera.eye, camera.target);
    Extent e;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        const glm::vec4 clip = viewProjection * glm::vec4(corner, 1.0f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        e.min = glm::min(e.min, ndc);
        e.max = glm::max(e.max, ndc);
    }
    return e;
}

Vec2 ToNdc(Vec2 reference) { return {reference.x / kReferenceWidth * 2.0f - 1.0f, reference.y / kReferenceHeight * 2.0f - 1.0f}; }

}  // namespace

BoardBounds BoundsOfBoard(Vec2Int cells, float cellSize, Vec3 origin) {
    const float half = 0.5f * cellSize;
    const Vec3 far = origin + Vec3(static_cast<float>(cells.x - 1) * cellSize, 0.0f, static_cast<float>(cells.y - 1) * cellSize);
    return {origin + Vec3(-half, -0.35f * cellSize, -half), far + Vec3(half, 1.0f * cellSize, half)};
}

namespace {

void FrameAt(Camera& camera, const BoardBounds& bounds, Rect area, float elevationDegrees) {
    const float elevation = glm::radians(elevationDegrees);
    const Vec3 back{0.0f, std::sin(elevation), -std::cos(elevation)};  // from the target toward the eye
    const Vec3 right{1.0f, 0.0f, 0.0f};
    const Vec3 up = glm::cross(-back, right);
    const Vec2 areaMin = ToNdc({area.x, area.y});
    const Vec2 areaMax = ToNdc({area.x + area.width, area.y + area.height});
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float size = std::max(glm::length(bounds.max - bounds.min), 1e-3f);

    // Perspective makes fit and distance depend on each other; a few rounds settle both.
    float distance = size * 2.0f;
    camera.target = 0.5f * (bounds.min + bounds.max);
    for (int round = 0; round < 12; ++round) {
        camera.eye = camera.target + back * distance;
        camera.nearClip = distance * 0.05f;
        camera.farClip = distance + size * 4.0f;
        const Extent e = Project(camera, bounds);
        const float fit = std::max((e.max.x - e.min.x) / (areaMax.x - areaMin.x), (e.max.y - e.min.y) / (areaMax.y - areaMin.y));
        const Vec2 off = 0.5f * (areaMin + areaMax) - 0.5f * (e.min + e.max);
        // Moving the camera by a world length L slides the picture by L / (distance * tanHalf) in NDC.
        camera.target -= (right * off.x * camera.Projection()[1][1] / camera.Projection()[0][0] + up * off.y) * distance * tanHalf;
        distance *= std::max(fit, 0.05f);
    }
    camera.eye = camera.target + back * distance;
    camera.nearClip = distance * 0.05f;
    camera.farClip = distance + size * 4.0f;
}

// Degrees above the horizon at which the eye sees the middle of the board's far edge, at floor height.
float FarElevation(const Camera& camera, const BoardBounds& bounds) {
    const Vec3 far{0.5f * (bounds.min.x + bounds.max.x), 0.0f, bounds.max.z};
    const Vec3 toEye = camera.eye - far;
    return glm::degrees(std::asin(toEye.y / std::max(glm::length(toEye), 1e-6f)));
}

}  // namespace

void FrameBoard(Camera& camera, const BoardBounds& bounds, Rect area) {
    float elevation = kCameraElevation;
    FrameAt(camera, bounds, area, elevation);
    for (int round = 0; round < 6 && elevation < 80.0f; ++round) {
        const float short_ = kLeastFarElevation - FarElevation(camera, bounds);
        if (short_ <= 0.05f) break;
        elevation = std::min(elevation + short_, 80.0f);
        FrameAt(camera, bounds, area, elevation);
    }
}

}  // namespace ws::content
