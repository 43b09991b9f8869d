// Moves reach only a board the player can see: not through a page or popup, not into a board that a
// button brought in the same frame; and a scripted touch is routed like a window's, so a tap on a button
// is a button and a swipe begun on one moves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;
using nlohmann::json;

// The middle of a shown control, in screen pixels.
Vec2 Middle(app::HeadlessGame& game, const std::string& path) {
    GameObject* o = game.Find(path);
    const UiElement* control = o ? static_cast<const UiElement*>(o->GetComponent<Button>()) : nullptr;
    if (!control && o) control = o->GetComponent<Toggle>();
    EXPECT_NE(control, nullptr) << path;
    if (!control) return {0, 0};
    return {control->rect.x + control->rect.width / 2.0f, control->rect.y + control->rect.height / 2.0f};
}

// A finger that touches the control and lifts within the frame after.
void Tap(app::HeadlessGame& game, const std::string& path) {
    const Vec2 p = Middle(game, path);
    game.TouchBegin(p);
    game.Frames(1);
    game.TouchEnd(p);
}

json Units(app::HeadlessGame& game) { return game.Snapshot()["board"]["units"]; }

class CoveredBoardTest : public ::testing::Test {
protected:
    void SetUp() override { game.Frames(2); }
    void IntoLevelOne() {
        PressMenuBlock(game, 'U');
        game.Seconds(3.0);
    }
    app::HeadlessGame game{{}};
};

TEST_F(CoveredBoardTest, MovesOverASidePageReachNoBlock) {
    for (const char block : {'R', 'L'}) {
        SCOPED_TRACE(block);
        PressMenuBlock(game, block);
        const Names page = ScreensShown(game);
        const json units = Units(game);
        // Every way to give a move: keys, arrows, a swipe; the other side block is two cells away.
        PlayKeys(game, block == 'R' ? "LLU" : "RRU");
        game.TapKey(block == 'R' ? Key::Left : Key::Right);
        game.Frames(2);
        WaitForRest(game);
        game.Swipe(block == 'R' ? Direction::left : Direction::right);
        game.Seconds(1.0);
        EXPECT_EQ(ScreensShown(game), page);
        EXPECT_EQ(Units(game), units);
        ASSERT_EQ(Click(game, block == 'R' ? "Canvas/SettingPage/BackBtn" : "Canvas/LevelSelectPage/BackBtn"), "");
        game.Frames(2);
    }
}

TEST_F(CoveredBoardTest, MovesBehindTheSkipPopupLeaveTheLevelAsItIs) {
    IntoLevelOne();
    ASSERT_EQ(Click(game, "Canvas/InGamePage/LevelSkipBtn"), "");
    game.Frames(1);
    const json units = Units(game);
    PlayKeys(game, "RU");  // level 1's route
    game.TapKey(Key::X);
    game.Frames(2);
    game.Seconds(4.0);
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["gameState"], "LevelLoad");
    EXPECT_EQ(snap["board"]["units"], units);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1) << "X restarted the level behind the popup";
    EXPECT_EQ(ScreensShown(game), (Names{"InGameUIPage_0", "IGU_skipLevel_Popup_1"}));

    ASSERT_EQ(Click(game, "Canvas/InGamePage/SkipLevelPopup/CloseBtn"), "");
    PlayKeys(game, "R");
    EXPECT_NE(Units(game), units) << "the board takes moves again once the popup closes";
}

TEST_F(CoveredBoardTest, ASwipeOnTheLevelGridMovesNothing) {
    PressMenuBlock(game, 'L');
    const json units = Units(game);
    const Vec2 onButton = Middle(game, LevelButton(0));
    const Vec2 betweenButtons = onButton + Vec2(35.0f, 0.0f);  // the gap to the second button
    for (const Vec2 from : {onButton, betweenButtons}) {
        game.TouchBegin(from);
        game.Frames(3);
        game.TouchEnd(from + Vec2(150.0f, 0.0f));  // toward the settings block
        game.Seconds(1.0);
        EXPECT_EQ(ScreensShown(game), Names{"LevelSelectPage_0"});
        EXPECT_EQ(Units(game), units);
    }
}

TEST_F(CoveredBoardTest, AScriptedTapOnAButtonPressesIt) {
    IntoLevelOne();
    Tap(game, "Canvas/InGamePage/RestartBtn");
    game.Frames(2);
    EXPECT_EQ(game.Snapshot()["ads"]["currentTotalTry"], 2) << "the tap restarted the level";
    game.Seconds(3.0);

    Tap(game, "Canvas/InGamePage/LevelSkipBtn");
    game.Frames(2);
    EXPECT_EQ(ScreensShown(game), (Names{"InGameUIPage_0", "IGU_skipLevel_Popup_1"}));
}

TEST_F(CoveredBoardTest, AScriptedSwipeBegunOnAButtonIsNeitherSwipeNorPress) {
    IntoLevelOne();
    const json units = Units(game);
    const Vec2 skip = Middle(game, "Canvas/InGamePage/LevelSkipBtn");
    game.TouchBegin(skip);
    game.Frames(3);
    game.TouchEnd(skip + Vec2(150.0f, 0.0f));
    game.Seconds(1.0);
    EXPECT_EQ(Units(game), units);
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
}

// A key released in the frame a button brings a board goes nowhere: the player aimed it at the board
// that was there, not at the one that comes.
struct SameFrameCase {
    const char* name;
    bool tapped;  // a routed touch in the frame; otherwise a click just before the frame
};

class SameFrameTest : public CoveredBoardTest, public ::testing::WithParamInterface<SameFrameCase> {
protected:
    // Presses the control together with a key released in the same frame.
    void PressWithKey(const std::string& path, Key key) {
        game.PressKey(key);
        game.Frames(1);
        if (GetParam().tapped) {
            const Vec2 p = Middle(game, path);
            game.TouchBegin(p);
            game.Frames(1);
            game.TouchEnd(p);
        } else {
            ASSERT_EQ(Click(game, path), "");
        }
        game.ReleaseKey(key);
        game.Frames(2);
        WaitForRest(game);
        game.Seconds(1.0);
    }
};

TEST_P(SameFrameTest, HomeWithAKeyOpensNoSideBlock) {
    IntoLevelOne();
    PressWithKey("Canvas/InGamePage/HomeBtn", Key::D);
    EXPECT_EQ(ScreensShown(game), Names{"HomePage_0"});
    EXPECT_EQ(Units(game)[0]["cell"], json::array({2, 2}));
}

TEST_P(SameFrameTest, ALevelButtonWithAKeyLeavesTheNewUnitOnItsStart) {
    PressMenuBlock(game, 'L');
    PressWithKey(LevelButton(0), Key::W);
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
    EXPECT_EQ(Units(game)[0]["cell"], json::array({0, 0}));
    EXPECT_EQ(game.Snapshot()["gameState"], "LevelLoad");
}

INSTANTIATE_TEST_SUITE_P(Presses, SameFrameTest, ::testing::Values(SameFrameCase{"Tapped", true}, SameFrameCase{"Clicked", false}),
                         [](const ::testing::TestParamInfo<SameFrameCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ws::play
