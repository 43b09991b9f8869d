// The controls of the pages and popups that the other play-throughs do not press: the screens each one
// leaves, the board it leaves loaded, the tries it counts and the button sound it plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

const std::string kSkipPopup = "Canvas/InGamePage/SkipLevelPopup";

// The button sounds heard since the snapshot before.
Names ButtonSounds(const nlohmann::json& snap) {
    Names clips;
    for (const auto& play : snap["sounds"]) {
        const std::string clip = play["clip"];
        if (clip.rfind("button-", 0) == 0) clips.push_back(clip);
    }
    return clips;
}

TEST(ScreenControls, EachControlLeavesItsScreensBoardAndTriesAndPlaysItsSound) {
    struct Case {
        const char* name;
        UiScreens from;       // the screen the control is on, reached the way the game reaches it
        std::string control;  // below the canvas
        Names screens;
        std::string board;
        int tries;
        std::string sound;
        std::string alsoShown;  // a part of the screen that must show afterwards, if any
    };
    const std::vector<Case> cases = {
        {"level select back", UiScreens::LevelSelectPage_0, "LevelSelectPage/BackBtn", {"HomePage_0"}, "menu", 0, "button-back", ""},
        {"skip popup close", UiScreens::IGU_skipLevel_Popup_1, "InGamePage/SkipLevelPopup/CloseBtn", {"InGameUIPage_0"},
         "01-first-slide", 1, "button-back", ""},
        {"skip popup try again", UiScreens::IGU_skipLevel_Popup_1, "InGamePage/SkipLevelPopup/ErrorGroup/TryAgainBtn",
         {"InGameUIPage_0", "IGU_skipLevel_Popup_1"}, "01-first-slide", 1, "button-play", kSkipPopup + "/LoadingGroup"},
        {"all levels complete restart", UiScreens::IGU_AllLevelComplete_Popup_1, "InGamePage/AllLevelCompletePopup/RestartBtn",
         {"InGameUIPage_0"}, "01-first-slide", 2, "button-restart", ""},
        {"all levels complete home", UiScreens::IGU_AllLevelComplete_Popup_1, "InGamePage/AllLevelCompletePopup/HomeBtn",
         {"HomePage_0"}, "menu", 1, "button-back", ""},
        {"player died home", UiScreens::IGU_PlayerDied_Popup_1, "InGamePage/PlayerDiedPopup/HomeBtn", {"HomePage_0"}, "menu", 1,
         "button-back", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::HeadlessGame game{{}};
        game.Frames(2);
        PressMenuBlock(game, 'L');
        if (c.from != UiScreens::LevelSelectPage_0) {
            ASSERT_EQ(Click(game, LevelButton(0)), "");
            game.Seconds(3.0);
            if (c.from == UiScreens::IGU_skipLevel_Popup_1) {
                ASSERT_EQ(Click(game, "Canvas/InGamePage/LevelSkipBtn"), "");  // no video loaded yet: the error group
            } else {
                UIScreenManager::OpenScreen.Raise(c.from);
            }
            game.Frames(1);
        }
        game.Snapshot();  // forget the sounds so far

        ASSERT_EQ(Click(game, "Canvas/" + c.control), "");
        game.Frames(2);
        EXPECT_EQ(ScreensShown(game), c.screens);
        const auto snap = game.Snapshot();
        EXPECT_EQ(snap["board"]["name"], c.board);
        EXPECT_EQ(snap["ads"]["currentTotalTry"], c.tries);
        EXPECT_EQ(ButtonSounds(snap), Names{c.sound});
        if (!c.alsoShown.empty()) {
            EXPECT_TRUE(Shown(game, c.alsoShown)) << c.alsoShown;
        }
    }
}

}  // namespace
}  // namespace ws::play
