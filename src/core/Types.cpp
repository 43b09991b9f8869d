#include "core/Types.h"

#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace ws {

const char* ToString(UiScreens s) {
    switch (s) {
        case UiScreens::none: return "none";
        case UiScreens::HomePage_0: return "HomePage_0";
        case UiScreens::InGameUIPage_0: return "InGameUIPage_0";
        case UiScreens::IGU_skipLevel_Popup_1: return "IGU_skipLevel_Popup_1";
        case UiScreens::IGU_LevelComplete_Popup_1: return "IGU_LevelComplete_Popup_1";
        case UiScreens::IGU_AllLevelComplete_Popup_1: return "IGU_AllLevelComplete_Popup_1";
        case UiScreens::IGU_PlayerDied_Popup_1: return "IGU_PlayerDied_Popup_1";
        case UiScreens::LevelSelectPage_0: return "LevelSelectPage_0";
        case UiScreens::SettingUIPage_0: return "SettingUIPage_0";
    }
    return "none";
}

// A turn of nothing about an axis needs no sine and cosine worked out (the same numbers, zeros signed
// as they would be), which cuts the cost of a spin about the vertical, set every step, to a third.
Quat QuatFromEuler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const auto turn = [](float angle, Vec3 axis) {
        if (angle != 0.0f) return glm::angleAxis(angle, axis);
        const float zero = std::signbit(angle) ? -0.0f : 0.0f;  // the axis times the sine of a signed zero
        return Quat(1.0f, zero, zero, zero);
    };
    return turn(r.y, Vec3(0, 1, 0)) * turn(r.x, Vec3(1, 0, 0)) * turn(r.z, Vec3(0, 0, 1));
}

Vec3 EulerFromQuat(Quat q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    Vec3 e = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        e[i] = std::fmod(e[i], 360.0f);
        if (e[i] < 0) e[i] += 360.0f;
        if (e[i] >= 360.0f - 1e-4f) e[i] = 0.0f;
    }
    return e;
}

}  // namespace ws
