// The local search's parts on boards small enough to check by hand: the start farthest from a win, the
// pruning of obstacles that do nothing, seeds that keep one piece to a cell, and boards never kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "solver/Design.h"
#include "solver/Picture.h"

namespace ws::solver {
namespace {

Vec2Int PlayerCell(const content::LevelData& level) {
    for (const auto& p : level.pieces)
        if (p.kind == content::PieceKind::Unit && p.isMainPlayer) return p.cell;
    return {-1, -1};
}

TEST(Design, TheStartIsTheFreeCellFarthestFromAWin) {
    const std::vector<std::string> picture = {"T.#..", "..b..", "#...P"};
    content::LevelData level = test::Picture(picture);
    DesignOptions o;
    o.parMin = 1;
    o.parMax = 30;
    ASSERT_TRUE(PlaceStart(level, o));
    const Vec2Int chosen = PlayerCell(level);
    const int par = MeasureLevel(level).par;
    // Every other free cell, tried one by one as the start, is no farther from a win.
    int tried = 0;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (picture[2 - y][x] != '.' && picture[2 - y][x] != 'P') continue;
            content::LevelData other = level;
            for (auto& p : other.pieces)
                if (p.isMainPlayer) p.cell = {x, y};
            EXPECT_LE(MeasureLevel(other).par, par) << "from " << x << "," << y;
            ++tried;
        }
    }
    EXPECT_EQ(tried, 11);
    EXPECT_GT(par, 1);
    EXPECT_NE(picture[2 - chosen.y][chosen.x], '#');
}

TEST(Design, AStartPastTheWindowIsTakenOnlyWhenNoneIsInside) {
    content::LevelData level = test::Picture({"PTb.."});
    DesignOptions o;
    o.parMin = 1;
    o.parMax = 1;
    ASSERT_TRUE(PlaceStart(level, o));
    EXPECT_EQ(MeasureLevel(level).par, 1);
}

TEST(Design, PruningRemovesEveryObstacleThatDoesNothing) {
    content::LevelData level = test::Picture({"#...", "P.bT", "#..#"});
    PruneIdle(level, {});
    const LevelMeasures m = MeasureLevel(level);
    EXPECT_TRUE(m.idleObstacles.empty());
    EXPECT_EQ(m.par, 1);
    for (const auto& p : level.pieces) EXPECT_NE(p.kind, content::PieceKind::Obstacle) << "at " << p.cell.x << "," << p.cell.y;
}

TEST(Design, ABoardThatNeverComesToRestScoresAsRefused) {
    LevelMeasures m;
    m.par = 15;
    m.starPar = 18;
    m.routes = 1;
    m.endless = 1;
    EXPECT_LT(ScoreOf(m, {}), -1e8);
    m.endless = 0;
    EXPECT_GT(ScoreOf(m, {}), -1e8);
}

TEST(Design, ParInsideTheWindowScoresNoHigherForBeingLonger) {
    LevelMeasures a, b, below;
    a.par = 15, b.par = 20, below.par = 10;
    a.starPar = b.starPar = below.starPar = -1;
    a.routes = b.routes = below.routes = 1;
    DesignOptions o;
    o.pieces.stars = 0;
    EXPECT_DOUBLE_EQ(ScoreOf(a, o), ScoreOf(b, o));
    EXPECT_LT(ScoreOf(below, o), ScoreOf(a, o));
}

TEST(Design, SeedsOfEveryLayoutKeepOnePieceToACell) {
    std::mt19937_64 random(3);
    for (Layout layout : {Layout::Scatter, Layout::Rooms, Layout::Lanes, Layout::Choke, Layout::Mirror}) {
        DesignOptions o;
        o.layout = layout;
        o.pieces.units = 3;
        o.pieces.obstacles = 8;
        o.pieces.batteries = 2;
        for (int n = 0; n < 10; ++n) {
            const content::LevelData level = SeedBoard(o, random);
            std::set<std::pair<int, int>> cells;
            for (const auto& p : level.pieces) {
                if (p.cell.x < 0) continue;  // a one-way pad's anchor
                EXPECT_TRUE(cells.insert({p.cell.x, p.cell.y}).second) << NameOf(layout) << " at " << p.cell.x << "," << p.cell.y;
            }
        }
    }
}

// A small search: 5 x 5, two units and a star, par 5 to 9, 60 steps a restart.
DesignOptions SmallSearch(int obstacles, int restarts) {
    DesignOptions o;
    o.width = 5;
    o.height = 5;
    o.pieces.units = 2;
    o.pieces.obstacles = obstacles;
    o.pieces.stars = 1;
    o.parMin = 5;
    o.parMax = 9;
    o.restarts = restarts;
    o.steps = 60;
    return o;
}

TEST(Design, TheSearchFindsAProvenBoardInsideTheWindow) {
    std::mt19937_64 random(7);
    const DesignOptions o = SmallSearch(4, 2);
    const Design d = DesignLevel(o, random);
    ASSERT_TRUE(d.found);
    EXPECT_GE(d.measures.par, 5);
    EXPECT_LE(d.measures.par, 9);
    EXPECT_TRUE(d.measures.idleObstacles.empty());
    EXPECT_EQ(d.measures.endless, 0u);
}

// The board kept is judged as written, after pruning: a heavy look keeps one with no block standing alone.
TEST(Design, AHeavyLookKeepsABoardWithNoBlockStandingAlone) {
    std::mt19937_64 random(7);
    DesignOptions o = SmallSearch(5, 3);
    o.lookWeight = 50;
    const Design d = DesignLevel(o, random);
    ASSERT_TRUE(d.found);
    const auto blocks = std::count_if(d.level.pieces.begin(), d.level.pieces.end(), [](const content::Piece& p) { return p.kind == content::PieceKind::Obstacle; });
    EXPECT_GE(blocks, 2);
    EXPECT_EQ(LookOf(d.level), 0.0);
    EXPECT_TRUE(d.measures.idleObstacles.empty());
    EXPECT_DOUBLE_EQ(d.score, ScoreOf(d.measures, o));
}

}  // namespace
}  // namespace ws::solver
