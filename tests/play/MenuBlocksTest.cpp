// The home menu is a board: the player's unit pushed onto a block acts like a menu button.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

TEST(MenuBlocksTest, PlayBlockLoadsLevelOneAFifthOfASecondAfterTheUnitEnters) {
    app::HeadlessGame game({});
    game.Frames(2);
    GameObject* block = game.Find("LevelLoader/LoadedLevelHolder/menu/Blocks/PlayBlock");
    ASSERT_NE(block, nullptr);
    double enteredAt = -1.0;
    block->AddComponent<EntryWitness>().enteredAt = &enteredAt;

    game.TapKey(Key::W);
    const double loadedAt = WaitUntil(game, [&] { return GameManager::gameState.get() == GameManager::GameState::LevelLoad; }, 10.0);
    ASSERT_GE(enteredAt, 0.0) << "the unit never reached the play block";
    ASSERT_GE(loadedAt, 0.0) << "the play block loaded no level";
    // The block's top takes 0.2 s to go down, then it acts; not a frame early or late.
    EXPECT_NEAR(loadedAt - enteredAt, 0.2, 0.5 * game.engine().frameTime());

    game.Frames(1);
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1);
    EXPECT_EQ(snap["CurrentLoadedLevelID"], 0);
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - 1");
    EXPECT_EQ(snap["store"].value("currentLevel", -1), 0);
    ASSERT_TRUE(snap["board"].is_object());
    EXPECT_FALSE(snap["board"]["isMenuLevel"]);
    EXPECT_EQ(snap["board"]["name"], "01-first-slide");
}

struct BlockCase {
    char move;
    const char* screen;
};

class MenuBlockScreenTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(MenuBlockScreenTest, OpensItsScreen) {
    app::HeadlessGame game({});
    game.Frames(2);
    PressMenuBlock(game, GetParam().move);
    EXPECT_EQ(ScreensShown(game), Names{GetParam().screen});
}

INSTANTIATE_TEST_SUITE_P(Blocks, MenuBlockScreenTest,
                         ::testing::Values(BlockCase{'U', "InGameUIPage_0"}, BlockCase{'L', "LevelSelectPage_0"},
                                           BlockCase{'R', "SettingUIPage_0"}),
                         [](const ::testing::TestParamInfo<BlockCase>& p) {
                             return std::string(p.param.move == 'U' ? "Play" : p.param.move == 'L' ? "LevelSelect" : "Settings");
                         });

struct BackCase {
    const char* name;
    char block;        // the side block pressed first
    const char* back;  // the control that leads home
};

class MenuBackTest : public ::testing::TestWithParam<BackCase> {};

// Back from a side page leaves the menu board as it starts, so the play block is one move away again.
TEST_P(MenuBackTest, LeavesTheMenuBoardAsItStarts) {
    app::HeadlessGame game({});
    game.Frames(2);
    const auto start = game.Snapshot()["board"]["units"][0]["cell"];
    PressMenuBlock(game, GetParam().block);
    EXPECT_EQ(Click(game, GetParam().back), "");
    game.Frames(2);
    EXPECT_EQ(ScreensShown(game), Names{"HomePage_0"});
    const auto board = game.Snapshot()["board"];
    EXPECT_TRUE(board["isMenuLevel"]);
    EXPECT_EQ(board["units"][0]["cell"], start);
    EXPECT_EQ(board["units"][0]["cell"], nlohmann::json::array({2, 2}));

    PressMenuBlock(game, 'U');
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"}) << "the play block is reachable again";
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuBackTest,
                         ::testing::Values(BackCase{"Settings", 'R', "Canvas/SettingPage/BackBtn"},
                                           BackCase{"Levels", 'L', "Canvas/LevelSelectPage/BackBtn"}),
                         [](const ::testing::TestParamInfo<BackCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ws::play
