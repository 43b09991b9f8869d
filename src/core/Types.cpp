#include "core/Types.h"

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

}  // namespace ws
