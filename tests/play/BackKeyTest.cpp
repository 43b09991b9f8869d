// Escape (a phone's Back) goes back one step from every screen; on the home menu the first press only
// says how to quit and a second within two seconds quits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/PlayHelpers.h"
#include "ui/BackKey.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

const std::string kHint = "Canvas/HomePage/Hint";

struct BackCase {
    const char* name;
    UiScreens from;  // reached from level 1 by the game's own channel, or by the menu for the side pages
    Names screens;   // after one Escape
    std::string board;
    int tries;  // level loads so far: a step back loads no level
};

class BackStepTest : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackStepTest, OneEscapeGoesBackOneStep) {
    const BackCase& c = GetParam();
    app::HeadlessGame game{{}};
    game.Frames(2);
    if (c.from == UiScreens::SettingUIPage_0) {
        PressMenuBlock(game, 'R');
    } else if (c.from == UiScreens::LevelSelectPage_0) {
        PressMenuBlock(game, 'L');
    } else {
        PressMenuBlock(game, 'U');
        game.Seconds(3.0);
        if (c.from != UiScreens::InGameUIPage_0) UIScreenManager::OpenScreen.Raise(c.from);
        game.Frames(1);
    }
    ASSERT_FALSE(ScreensShown(game).empty());

    game.TapKey(Key::Escape);
    game.Frames(2);
    EXPECT_EQ(ScreensShown(game), c.screens);
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["board"]["name"], c.board);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], c.tries);
    EXPECT_FALSE(game.engine().quitRequested());
    if (c.board == "menu") {
        EXPECT_EQ(snap["board"]["units"][0]["cell"], nlohmann::json::array({2, 2})) << "the menu as it starts";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackStepTest,
    ::testing::Values(BackCase{"Settings", UiScreens::SettingUIPage_0, {"HomePage_0"}, "menu", 0},
                      BackCase{"Levels", UiScreens::LevelSelectPage_0, {"HomePage_0"}, "menu", 0},
                      BackCase{"Level", UiScreens::InGameUIPage_0, {"HomePage_0"}, "menu", 1},
                      // The reward popup closes as a "no": the level goes on, nothing is skipped.
                      BackCase{"SkipPopup", UiScreens::IGU_skipLevel_Popup_1, {"InGameUIPage_0"}, "01-first-slide", 1},
                      BackCase{"LevelComplete", UiScreens::IGU_LevelComplete_Popup_1, {"HomePage_0"}, "menu", 1},
                      BackCase{"AllLevelsComplete", UiScreens::IGU_AllLevelComplete_Popup_1, {"HomePage_0"}, "menu", 1},
                      BackCase{"PlayerDied", UiScreens::IGU_PlayerDied_Popup_1, {"HomePage_0"}, "menu", 1}),
    [](const ::testing::TestParamInfo<BackCase>& p) { return std::string(p.param.name); });

class QuitTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Frames(2);
        hint = LabelText(game, kHint);
    }
    void Escape() {
        game.TapKey(Key::Escape);
        game.Frames(1);
    }
    app::HeadlessGame game{{}};
    std::string hint;
};

TEST_F(QuitTest, TheFirstEscapeOnTheHomeMenuAsksAndTheSecondWithinTwoSecondsQuits) {
    Escape();
    EXPECT_FALSE(game.engine().quitRequested());
    EXPECT_EQ(LabelText(game, kHint), BackKey::QuitHint);
    EXPECT_EQ(ScreensShown(game), Names{"HomePage_0"});
    game.Seconds(1.5);
    Escape();
    EXPECT_TRUE(game.engine().quitRequested());
}

TEST_F(QuitTest, TheOfferLapsesAfterTwoSecondsOrOnLeavingTheHomeMenu) {
    Escape();
    game.Seconds(2.2);
    EXPECT_EQ(LabelText(game, kHint), hint) << "the hint line comes back";
    Escape();
    EXPECT_FALSE(game.engine().quitRequested()) << "a press after the window asks again";
    EXPECT_EQ(LabelText(game, kHint), BackKey::QuitHint);

    PressMenuBlock(game, 'R');  // away to the settings and back within the window
    Escape();
    ASSERT_EQ(ScreensShown(game), Names{"HomePage_0"});
    Escape();
    EXPECT_FALSE(game.engine().quitRequested());
    EXPECT_EQ(LabelText(game, kHint), BackKey::QuitHint);
}

}  // namespace
}  // namespace ws::play
