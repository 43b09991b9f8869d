// Every route the solver finds for a shipped level, played through the whole game, completes the level
// after exactly those swipes, and the star route earns the level's star, at every display frame length.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "flow/LevelLoader.h"
#include "play/PlayHelpers.h"
#include "play/ShippedRoutes.h"

namespace ws::play {
namespace {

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
    ShippedLevel level;
    ASSERT_NO_FATAL_FAILURE(SolveShipped(id, level));
    const solver::Solution& s = level.routes;
    {
        SCOPED_TRACE("the fewest swipes: " + s.plain.keys);
        Replay(id, s.plain.keys, level.board.stars == 0);
    }
    SCOPED_TRACE("the fewest with every star: " + s.star.keys);
    Replay(id, s.star.keys, true);
}

// The same routes at every display frame length, and with stalls: the game's logic runs in fixed steps,
// so after every swipe the board (cells, units, deaths, stars, charges) and the game's state are the same.
struct Frames {
    float length = 1.0f / 60.0f;
    bool stalls = false;  // random lengths from a thousandth of a second to half a second
};

std::string FramesName(const Frames& f) { return f.stalls ? "stalls" : std::to_string(f.length); }

// Runs display frames until the logic has run that many steps more.
void RunSteps(app::HeadlessGame& game, int steps, const Frames& frames, std::mt19937& random) {
    Engine& engine = game.engine();
    const uint64_t until = engine.stepCount() + static_cast<uint64_t>(steps);
    std::uniform_real_distribution<float> stall(0.001f, 0.5f);
    while (engine.stepCount() < until) engine.Step(frames.stalls ? stall(random) : frames.length);
}

std::vector<std::string> RecordRoute(int id, const std::string& route, const Frames& frames) {
    app::GameOptions options;
    options.frameTime = frames.length;
    app::HeadlessGame game(options);
    std::mt19937 random(static_cast<unsigned>(id) * 7919u + static_cast<unsigned>(route.size()));
    RunSteps(game, 2, frames, random);
    LevelLoader::LoadLevelByID.Raise(id);
    RunSteps(game, 300, frames, random);  // the pieces rise into place
    std::vector<std::string> record;
    const auto note = [&] {
        auto snap = game.Snapshot();
        // A display frame may hold several logic steps, so rest is seen a few steps late; a unit the
        // teleporter lifts goes on rising meanwhile. Its cell and state are the outcome, its height is not.
        for (auto& unit : snap["board"]["units"]) unit.erase("position");
        record.push_back(snap["gameState"].dump() + " " + snap["board"]["cells"].dump() + " " + snap["board"]["units"].dump() + " " +
                         snap["board"]["stars"].dump() + " " + snap["board"]["teleporter"].dump());
    };
    for (const char key : route) {
        game.TapKey(KeyOfRoute(key));
        RunSteps(game, 2, frames, random);
        for (int still = 0, steps = 0; still < 3 && steps < 1200; ++steps) {
            RunSteps(game, 1, frames, random);
            const LevelInfo* board = LiveBoard(game);
            still = TaskCounter(game) == 0 && (!board || !board->isRunning) ? still + 1 : 0;
        }
        note();
    }
    RunSteps(game, 240, frames, random);  // the lift ends and the level completes
    const auto snap = game.Snapshot();
    record.push_back(snap["gameState"].dump() + " star " + std::to_string(snap["store"].value("levelStarStatus" + std::to_string(id), 0)));
    return record;
}

TEST_P(RouteReplayTest, BothRoutesGiveOneRecordAtEveryFrameLengthAndWithStalls) {
    const int id = GetParam();
    ShippedLevel level;
    ASSERT_NO_FATAL_FAILURE(SolveShipped(id, level));
    const solver::Solution& s = level.routes;
    const Frames kinds[] = {{1.0f / 144.0f}, {0.05f}, {0.1f}, {0.25f}, {1.0f / 60.0f, true}, {0.001f}};
    for (const std::string& route : {s.plain.keys, s.star.keys}) {
        SCOPED_TRACE("route " + route);
        const std::vector<std::string> expected = RecordRoute(id, route, {});
        ASSERT_EQ(expected.back().rfind("\"LevelCompleted\"", 0), 0u) << expected.back();
        for (const Frames& frames : kinds) {
            // A thousand frames a second costs the most to run: the star route alone plays at that rate.
            if (frames.length < 0.002f && route != s.star.keys) continue;
            SCOPED_TRACE("frames of " + FramesName(frames));
            const std::vector<std::string> seen = RecordRoute(id, route, frames);
            ASSERT_EQ(seen.size(), expected.size());
            for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << "after swipe " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RouteReplayTest, ::testing::ValuesIn(ShippedLevelIds()), LevelTestName);

}  // namespace
}  // namespace ws::play
