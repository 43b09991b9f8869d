// The whole-graph measures on boards and graphs small enough to work out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/Graph.h"
#include "solver/Measures.h"
#include "solver/Picture.h"

namespace ws::solver {
namespace {

Edge To(uint32_t s) { return {s, Move::Rest}; }
constexpr Edge kStill{0, Move::Still};
constexpr Edge kWin{0, Move::Won};
constexpr Edge kLost{0, Move::Lost};

// Two boards: from the first, up leads on and left kills; from the second, up wins and down leads back.
Graph TwoBoards() {
    Graph g;
    g.complete = true;
    g.states.resize(2);
    g.edges = {{To(1), kStill, kLost, kStill}, {kWin, To(0), kStill, kStill}};
    return g;
}

TEST(Graph, DistancesAndShortestLinesCountBackFromTheWins) {
    const Graph g = TwoBoards();
    const auto distance = DistanceToWin(g, false);
    EXPECT_EQ(distance, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(ShortestLines(g, distance, false), (std::vector<uint64_t>{1, 1}));
    EXPECT_EQ(ShortestRoute(g, distance, false), (std::vector<Swipe>{Swipe::Up, Swipe::Up}));
    // A win without every star is no win with them.
    EXPECT_EQ(DistanceToWin(g, true), (std::vector<uint32_t>{kUnreachable, kUnreachable}));
}

TEST(Graph, RandomSwipesWinWithTheChanceOfEachLine) {
    const Graph g = TwoBoards();
    EXPECT_DOUBLE_EQ(RandomWinChance(g, 1), 0.0);
    // Up then up: a quarter of a quarter.
    EXPECT_DOUBLE_EQ(RandomWinChance(g, 2), 1.0 / 16);
    // Three swipes add a still swipe before or between the two ups: four lines of 64.
    EXPECT_DOUBLE_EQ(RandomWinChance(g, 3), 1.0 / 16 + 4.0 / 64);
}

TEST(Measures, OneSlideWins) {
    const LevelMeasures m = MeasureLevel(test::Picture({"P.bT"}));
    ASSERT_TRUE(m.measured()) << m.error;
    EXPECT_EQ(m.reachable, 1u);
    EXPECT_EQ(m.dead, 0u);
    EXPECT_EQ(m.par, 1);
    EXPECT_EQ(m.starPar, 1);  // no star: every win has them all
    EXPECT_EQ(m.routes, 1u);
    EXPECT_DOUBLE_EQ(m.branching, 1.0);  // only right moves anything
    EXPECT_DOUBLE_EQ(m.trapRate, 0.0);
    EXPECT_EQ(m.first[3].move, Move::WonAll);
    EXPECT_EQ(m.first[0].move, Move::Still);
    EXPECT_NEAR(m.randomWin, 1 - std::pow(0.75, 50), 1e-12);
    EXPECT_DOUBLE_EQ(m.selfAvoidingWin, 1.0);  // still swipes go nowhere new, so it only swipes right
    EXPECT_DOUBLE_EQ(m.greedyWin, 1.0);
    EXPECT_EQ(m.route, "D");
    EXPECT_EQ(m.awaySwipes, 0);
}

TEST(Measures, AHelperParkedOnTheTeleporterLeavesOnlyDeadBoards) {
    // Right: the helper picks up the battery and stops on the teleporter, the player beside it; left and
    // right then shuttle the two for ever.
    const LevelMeasures m = MeasureLevel(test::Picture({"Pu.bT"}));
    ASSERT_TRUE(m.measured()) << m.error;
    EXPECT_EQ(m.reachable, 3u);
    EXPECT_EQ(m.dead, 3u);
    EXPECT_DOUBLE_EQ(m.deadShare, 1.0);
    EXPECT_EQ(m.par, -1);
    EXPECT_DOUBLE_EQ(m.randomWin, 0.0);
    EXPECT_EQ(m.first[3].move, Move::Rest);
    EXPECT_EQ(m.first[3].distance, kUnreachable);
}

TEST(Measures, MirroredBatteriesGiveFourShortestRoutes) {
    // Either battery first, then over the teleporter (WASW, AWDA) or back past the start (WSAW, ADWA).
    const LevelMeasures m = MeasureLevel(test::Picture({"T.b", "...", "b.P"}));
    ASSERT_TRUE(m.measured()) << m.error;
    EXPECT_EQ(m.par, 4);
    EXPECT_EQ(m.routes, 4u);
    EXPECT_EQ(m.route, "WSAW");  // the first in swipe order: up, down, left, right
    // Back down past the start still brings the player nearer the other battery.
    EXPECT_EQ(m.awaySwipes, 0);
}

TEST(Measures, AStarBehindTheStartIsADetour) {
    // Up takes the star, down comes back, right wins; right alone wins without it.
    const LevelMeasures m = MeasureLevel(test::Picture({"*#..", "P.bT"}));
    ASSERT_TRUE(m.measured()) << m.error;
    EXPECT_EQ(m.reachable, 3u);
    EXPECT_EQ(m.par, 1);
    EXPECT_EQ(m.starPar, 3);
    EXPECT_EQ(m.starRoute, "WSD");
    EXPECT_EQ(m.starDead, 0u);
}

TEST(Measures, ARouteThatRunsAwayFromItsBattery) {
    // Right onto the teleporter takes the player away from the battery it needs first; the rest heads in.
    const LevelMeasures m = MeasureLevel(test::Picture({"b..", "#..", "P.T"}));
    ASSERT_TRUE(m.measured()) << m.error;
    EXPECT_EQ(m.route, "DWADS");
    EXPECT_EQ(m.awaySwipes, 1);
}

TEST(Measures, PiecesThatChangeNothingAreNamed) {
    // The obstacle under the player and the helper above it change neither par nor the routes.
    const LevelMeasures idle = MeasureLevel(test::Picture({"u...", "P.bT", "#..."}));
    ASSERT_TRUE(idle.measured()) << idle.error;
    ASSERT_EQ(idle.idleObstacles.size(), 1u);
    EXPECT_EQ(idle.idleObstacles[0].cell, (Vec2Int{0, 0}));
    ASSERT_EQ(idle.idleHelpers.size(), 1u);
    EXPECT_EQ(idle.idleHelpers[0].cell, (Vec2Int{0, 2}));
    // This one walls the teleporter off: without it the level is one swipe.
    const LevelMeasures walled = MeasureLevel(test::Picture({"P#bT"}));
    ASSERT_TRUE(walled.measured()) << walled.error;
    EXPECT_EQ(walled.par, -1);
    EXPECT_TRUE(walled.idleObstacles.empty());
}

TEST(Measures, RepeatedRunsOfFourSwipes) {
    EXPECT_DOUBLE_EQ(RepeatShare("WAS"), 0.0);
    EXPECT_DOUBLE_EQ(RepeatShare("WASD"), 0.0);
    EXPECT_DOUBLE_EQ(RepeatShare("WDWDWD"), 2.0 / 3);  // WDWD twice, DWDW once
    EXPECT_DOUBLE_EQ(RepeatShare("WASDWASD"), 2.0 / 5);
}

TEST(Measures, RankCorrelationFollowsOrderNotSize) {
    EXPECT_DOUBLE_EQ(RankCorrelation({1, 2, 3, 4}, {10, 200, 3000, 40000}), 1.0);
    EXPECT_DOUBLE_EQ(RankCorrelation({1, 2, 3, 4}, {4, 3, 2, 1}), -1.0);
    EXPECT_DOUBLE_EQ(RankCorrelation({1, 2, 3}, {5, 5, 5}), 0.0);
    EXPECT_NEAR(RankCorrelation({1, 2, 3, 4}, {1, 1, 2, 2}), 0.894427, 1e-6);
}

}  // namespace
}  // namespace ws::solver
