// Every route the solver finds for a shipped level, played through the whole game, completes the level
// after exactly those swipes, and the star route earns the level's star.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "flow/LevelLoader.h"
#include "play/PlayHelpers.h"
#include "solver/Search.h"

namespace ws::play {
namespace {

std::vector<int> ShippedLevelIds() {
    std::vector<int> ids;
    const content::Catalogue catalogue = content::LoadCatalogue(content::DefaultLevelsFolder());
    for (std::size_t i = 0; i < catalogue.data.size(); ++i)
        if (catalogue.data[i]) ids.push_back(static_cast<int>(i));
    return ids;
}

Key KeyOfRoute(char c) {
    switch (c) {
        case 'W': return Key::W;
        case 'A': return Key::A;
        case 'S': return Key::S;
        default: return Key::D;
    }
}

// Plays the route from a fresh load of the level; the level must still be in play before the last swipe.
void Replay(int id, const std::string& route, bool wantStar) {
    app::HeadlessGame game({});
    game.Frames(2);
    LevelLoader::LoadLevelByID.Raise(id);
    game.Seconds(5.0);  // the pieces rise into place
    for (std::size_t i = 0; i < route.size(); ++i) {
        ASSERT_EQ(game.Snapshot()["gameState"], "LevelLoad") << "completed or lost before swipe " << i + 1 << " of " << route;
        game.TapKey(KeyOfRoute(route[i]));
        game.Frames(2);
        if (i + 1 < route.size()) WaitForRest(game);
    }
    for (int second = 0; second < 60 && game.Snapshot()["gameState"] != "LevelCompleted"; ++second) game.Seconds(1.0);
    const auto snap = game.Snapshot();
    ASSERT_EQ(snap["gameState"], "LevelCompleted") << route << ": " << snap["board"].dump();
    if (wantStar) {
        EXPECT_EQ(snap["store"].value("levelStarStatus" + std::to_string(id), 0), 1) << route << ": " << snap["board"]["stars"].dump();
    }
}

class RouteReplayTest : public ::testing::TestWithParam<int> {};

TEST_P(RouteReplayTest, BothRoutesCompleteTheLevel) {
    const int id = GetParam();
    const content::Catalogue catalogue = content::LoadCatalogue(content::DefaultLevelsFolder());
    solver::Board board;
    std::string error;
    ASSERT_TRUE(solver::MakeBoard(*catalogue.data[id], board, error)) << error;
    const solver::Solution s = solver::Solve(board);
    ASSERT_TRUE(s.plain.found) << catalogue.files[id];
    ASSERT_TRUE(s.star.found) << catalogue.files[id];
    {
        SCOPED_TRACE("the fewest swipes: " + s.plain.keys);
        Replay(id, s.plain.keys, board.stars == 0);
    }
    SCOPED_TRACE("the fewest with every star: " + s.star.keys);
    Replay(id, s.star.keys, true);
}

INSTANTIATE_TEST_SUITE_P(Shipped, RouteReplayTest, ::testing::ValuesIn(ShippedLevelIds()),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param + 1); });

}  // namespace
}  // namespace ws::play
