// Every level of the catalogue can be completed with all its stars, by the shortest known line of swipes,
// and played again and on from its level-complete popup.
#include <gtest/gtest.h>

#include "flow/LevelLoader.h"
#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

struct Solution {
    int id;
    const char* moves;
};

const Solution kRoutes[] = {{0, "RU"}, {1, "URURDU"}, {2, "URDLUR"}, {3, "UDRL"}, {4, "URURDRDL"}, {5, "LUDRU"},
                            {6, "URLDRLU"}, {7, "UDRUR"}, {8, "RURDLUR"}, {9, "DRLURLDR"}, {10, "LRULDR"},
                            {11, "URDLURLDR"}, {12, "LRDULDR"}, {13, "RULDRD"}, {14, "LRUDLUL"}, {15, "LURURDLDR"},
                            {16, "URULDRDLRU"}, {17, "LURDULRD"}, {18, "URDLRUD"}, {19, "DRLDLDRDRL"},
                            {20, "RLULDRURD"}, {21, "DRDULDRDU"}, {22, "LULDRDLUD"}, {23, "URDRULDURD"},
                            {24, "UDRULURDL"}, {25, "DLDRURDRDL"}, {26, "RULRDRLRULU"}, {27, "LURULDLUR"},
                            {28, "RULURDLULDR"}, {29, "LURDULDRLU"}, {30, "DRULDLURD"}, {31, "RULURLDLRU"},
                            {32, "LRURDLURDRUDL"}, {33, "DRDRULRDLDRUL"}, {34, "LDLURURDRU"}, {35, "ULRDLULDRUR"},
                            {36, "LRULDLURDUL"}, {37, "URURDRUDLURDUL"}, {38, "LUDLDRDULURU"}, {39, "RULDLULURDRDLU"}};

class LevelSolutionsTest : public ::testing::TestWithParam<Solution> {};

TEST_P(LevelSolutionsTest, CompletesWithEveryStar) {
    const Solution s = GetParam();
    app::HeadlessGame game({});
    ASSERT_TRUE(game.catalogue().errors.empty()) << game.catalogue().errors.front();
    game.Frames(2);
    LevelLoader::LoadLevelByID.Raise(s.id);
    game.Seconds(5.0);  // the pieces rise into place
    PlayKeys(game, s.moves);
    game.Seconds(4.0);
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["gameState"], "LevelCompleted") << snap["board"].dump();
    EXPECT_EQ(snap["store"].value("levelStarStatus" + std::to_string(s.id), 0), 1) << snap["board"]["stars"].dump();
}

// The way a player goes on: finish a level by its route, Restart and finish it again, then Next and
// finish the next one. The board left behind must not hold on to the input or to the next board's cells.
TEST_P(LevelSolutionsTest, RestartAndNextAfterFinishingPlayOn) {
    const Solution s = GetParam();
    const bool last = s.id + 1 == static_cast<int>(std::size(kRoutes));
    const std::string popup = std::string("Canvas/InGamePage/") + (last ? "AllLevelCompletePopup" : "LevelCompletePopup");
    app::HeadlessGame game({});
    game.Frames(2);
    LevelLoader::LoadLevelByID.Raise(s.id);
    game.Seconds(5.0);
    const auto finish = [&](const char* moves, const std::string& what) {
        PlayKeys(game, moves);
        game.Seconds(4.0);
        const auto snap = game.Snapshot();
        EXPECT_EQ(snap["gameState"], "LevelCompleted") << what << ": " << snap["board"].dump();
    };
    finish(s.moves, "by its route");
    ASSERT_EQ(Click(game, popup + "/RestartBtn"), "");
    game.Seconds(5.0);
    EXPECT_EQ(TaskCounter(game), 0);
    finish(s.moves, "after Restart");
    if (last) return;  // the last level has no Next
    ASSERT_EQ(Click(game, popup + "/NextBtn"), "");
    game.Seconds(5.0);
    EXPECT_EQ(TaskCounter(game), 0);
    finish(kRoutes[s.id + 1].moves, "the next level after Next");
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LevelSolutionsTest, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Solution>& p) { return "Level" + std::to_string(p.param.id + 1); });

}  // namespace
}  // namespace ws::play
