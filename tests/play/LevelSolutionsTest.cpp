// Every level of the catalogue can be completed with all its stars, by the shortest known line of swipes.
#include <gtest/gtest.h>

#include "flow/LevelLoader.h"
#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

struct Solution {
    int id;
    const char* moves;
};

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

INSTANTIATE_TEST_SUITE_P(Catalogue, LevelSolutionsTest,
                         ::testing::Values(Solution{0, "RU"}, Solution{1, "RLURUR"}, Solution{2, "UDRUR"}, Solution{3, "RULDRD"},
                                           Solution{4, "URDLRUD"}, Solution{5, "DLURDRUL"}, Solution{6, "URULDURD"},
                                           Solution{7, "RDULDRUD"}),
                         [](const ::testing::TestParamInfo<Solution>& p) { return "Level" + std::to_string(p.param.id + 1); });

}  // namespace
}  // namespace ws::play
