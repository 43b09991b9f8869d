// The small value types every part of the game shares: directions, positions, cells, colours, screens.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ws {

using Vec2 = glm::vec2;      // a direction or a screen point
using Vec3 = glm::vec3;      // a world position; boards lie in x-z, y is height
using Vec2Int = glm::ivec2;  // a cell coordinate, or a direction in whole numbers
using Quat = glm::quat;

// Colour as four floats, red, green, blue, alpha.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Direction {
inline constexpr Vec2 left{-1.0f, 0.0f};
inline constexpr Vec2 right{1.0f, 0.0f};
inline constexpr Vec2 up{0.0f, 1.0f};
inline constexpr Vec2 down{0.0f, -1.0f};
}  // namespace Direction

// Two directions are the same when they lie closer than this squared distance
// (the 32-bit float just below 1e-10).
inline constexpr float kDirectionEpsilonSq = 9.99999944e-11f;

inline bool DirEquals(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < kDirectionEpsilonSq;
}

// The whole-number pair of a direction, each component truncated toward zero.
inline Vec2Int ToIntDirection(Vec2 d) { return {static_cast<int>(d.x), static_cast<int>(d.y)}; }

// What a grid cell holds.
inline constexpr int32_t CellOutside = -1;
inline constexpr int32_t CellEmpty = 0;
inline constexpr int32_t CellObstacle = 1;
inline constexpr int32_t CellUnit = 2;

// Every screen of the interface. `_0` names are pages; `IGU_..._1` names are popups under the in-game page.
enum class UiScreens : int32_t {
    none = 0,
    HomePage_0 = 1,
    InGameUIPage_0 = 2,
    IGU_skipLevel_Popup_1 = 3,
    IGU_LevelComplete_Popup_1 = 4,
    IGU_AllLevelComplete_Popup_1 = 5,
    IGU_PlayerDied_Popup_1 = 6,
    LevelSelectPage_0 = 7,
    SettingUIPage_0 = 8,
};

const char* ToString(UiScreens s);

// Euler angles in degrees, applied about z, then x, then y (so the turn about the vertical axis, the
// one boards use, reads back exactly).
Quat QuatFromEuler(Vec3 degrees);
Vec3 EulerFromQuat(Quat q);  // each angle in [0, 360)

}  // namespace ws
