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

TEST(MenuBlocksTest, HomeFromASidePageKeepsTheUnitOnItsBlock) {
    app::HeadlessGame game({});
    game.Frames(2);
    PressMenuBlock(game, 'R');
    EXPECT_EQ(Click(game, "Canvas/SettingPage/BackBtn"), "");
    game.Frames(2);
    EXPECT_EQ(ScreensShown(game), Names{"HomePage_0"});
    const auto board = game.Snapshot()["board"];
    EXPECT_TRUE(board["isMenuLevel"]);
    EXPECT_EQ(board["units"][0]["cell"], nlohmann::json::array({4, 2}));
}

}  // namespace
}  // namespace ws::play
