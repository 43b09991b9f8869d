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

const Solution kRoutes[] = {{0, "RU"}, {1, "URDULDRU"}, {2, "URDLUR"}, {3, "UDRL"}, {4, "URURDRDL"}, {5, "DRDRLUD"}, {6, "RLULDRLURDLUR"},
                            {7, "LUDLDRULUL"}, {8, "LDRLURLDR"}, {9, "DLRURDLRUL"}, {10, "DRLURULDR"}, {11, "ULDURDLURDRU"},
                            {12, "URDLULURLDRU"}, {13, "ULULDRDRULDRURULDU"}, {14, "DRLULDRURDLULDRULUR"}, {15, "LDRULURULUDR"},
                            {16, "RURDLDRDRL"}, {17, "DLUDLURURUDLDRDRU"}, {18, "UDRULURDLURDRDLDRU"}, {19, "RLDRDRULUDRDLU"},
                            {20, "RLURDLRULRDL"}, {21, "DLDLURDULULDRDL"}, {22, "LDLDLURDLURULDLU"}, {23, "UDRUDLURUDRURUL"},
                            {24, "LUDLRULDRURDL"}, {25, "DLULRULURDLU"}, {26, "DLDLUDRULURDLU"}, {27, "URULDLDLULDRU"},
                            {28, "RDLUDRURULDRU"}, {29, "UDLUDRDLURDRUDLU"}, {30, "DRDRULRDLDRUL"}, {31, "DURLDRDRLDRLU"},
                            {32, "URDLDURLRLRLDUR"}, {33, "URULDLURDUL"}, {34, "URURDLDLDRURD"}, {35, "DURULDLURLDRULU"},
                            {36, "LUDRLURDLURLDR"}, {37, "RUDLULDRLRDLD"}, {38, "LULDRLURDRULDLU"}, {39, "LRURDLRULDLURDLRU"},
                            {40, "UDRLURDLDLR"}, {41, "RULURLDLRU"}, {42, "DULDURURLDRU"}, {43, "URURDRUDLURDUL"},
                            {44, "ULDRULUDLULURD"}, {45, "DULURDRDLURLD"}, {46, "DLULRDLURDLDR"}, {47, "URULDURDULDRDLURD"},
                            {48, "LRURDLDLURURDULD"}, {49, "URDLDRULDURDLUDRU"}, {50, "DLURDRURLULDRDLULU"},
                            {51, "LDLDRDLULDLDRLURDR"}, {52, "RDLDRLUDRDLUDURLUL"}, {53, "LURULULURDLURDRULDR"},
                            {54, "RULRLDRDLURDULDRDLUR"}, {55, "DRDRULDLDRDLULURDLUR"}, {56, "RDRULURDLULDRULURUDLDR"},
                            {57, "RULURULULDLUDLRDRDL"}, {58, "LRDRDLURULUDRDRLURDULUR"}, {59, "DULULDRLUDRDLDLDRURULDU"}};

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
