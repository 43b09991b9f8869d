// The solver's rules and search on boards small enough to check by hand.
#include <gtest/gtest.h>

#include "solver/Rules.h"
#include "solver/Search.h"
#include "solver/Picture.h"

namespace ws::solver {
namespace {

// Plays a route through the rules: how it ends, and whether every star was collected by then.
std::pair<Result, bool> Play(const Board& board, const std::string& keys) {
    Rules rules(board);
    Outcome o = rules.Start();
    for (char k : keys) {
        Swipe swipe{};
        EXPECT_TRUE(SwipeOfKey(k, swipe));
        EXPECT_EQ(o.result, Result::Rest) << "ended before " << k << " of " << keys;
        o = rules.Apply(o.state, swipe);
    }
    return {o.result, rules.AllStars(o.state)};
}

struct Case {
    const char* name;
    std::vector<std::string> picture;
    int plain;  // the fewest swipes; -1: unsolvable
    int star;   // the fewest with every star
};

class SearchCases : public ::testing::TestWithParam<Case> {};

TEST_P(SearchCases, FindsTheFewestSwipes) {
    const Case& c = GetParam();
    const Board board = test::BoardOf(test::Picture(c.picture));
    const Solution s = Solve(board);
    EXPECT_TRUE(s.exhausted || s.star.found);
    EXPECT_EQ(s.plain.found ? static_cast<int>(s.plain.keys.size()) : -1, c.plain) << s.plain.keys;
    EXPECT_EQ(s.star.found ? static_cast<int>(s.star.keys.size()) : -1, c.star) << s.star.keys;
    if (s.plain.found) {
        EXPECT_EQ(Play(board, s.plain.keys).first, Result::Won);
    }
    if (s.star.found) {
        EXPECT_EQ(Play(board, s.star.keys), std::pair(Result::Won, true));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SearchCases,
    ::testing::Values(
        // The battery is picked up on the way; the player stops on the charged teleporter.
        Case{"OneSlide", {"P.bT"}, 1, 1},
        // The teleporter is walled off.
        Case{"WalledOff", {"P.b", "###", ".T."}, -1, -1},
        // A unit charges the teleporter while the player waits on it.
        Case{"ChargedUnderfoot", {"u.b.", "PT#."}, 1, 1},
        // The star lies off the short route. The player stops on the teleporter, then steps off it onto
        // the battery: still inside the teleporter when the charge arrives, it is lifted away.
        Case{"StarDetour", {"*..", "...", "P.T", "..b"}, 2, 3},
        // The only star is walled in.
        Case{"StarOutOfReach", {"P.bT", "####", "..*."}, 1, -1}),
    [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(Rules, ALineOfUnitsAdvancesTogetherAndStopsAtTheEdge) {
    const Board board = test::BoardOf(test::Picture({".Pu."}));
    Rules rules(board);
    const Outcome o = rules.Apply(rules.Start().state, Swipe::Right);
    EXPECT_EQ(o.result, Result::Rest);
    EXPECT_EQ(o.state.unit[0], board.Cell(2, 0));
    EXPECT_EQ(o.state.unit[1], board.Cell(3, 0));
    EXPECT_EQ(o.passes, 1);
}

TEST(Rules, ADirectionFlagHoldsBackTheUnitsBehind) {
    content::LevelData level = test::Picture({"Pu.."});
    level.pieces[1].right = false;
    const Board board = test::BoardOf(level);
    Rules rules(board);
    const Outcome o = rules.Apply(rules.Start().state, Swipe::Right);
    EXPECT_EQ(o.state.unit[0], board.Cell(0, 0));
    EXPECT_EQ(o.state.unit[1], board.Cell(1, 0));
}

TEST(Rules, ARisingWallKillsTheUnitOnItAndOneOnItsWay) {
    // The unit on the wall dies when the player reaches the switch; the other dies arriving on a wall.
    content::LevelData level = test::Picture({"P.s", "u.w", ".uw"});
    test::WireWalls(level);
    const Board board = test::BoardOf(level);
    Rules rules(board);
    const Outcome o = rules.Apply(rules.Start().state, Swipe::Right);
    EXPECT_EQ(o.result, Result::Rest);
    EXPECT_EQ(o.state.unit[1], kNoCell);
    EXPECT_EQ(o.state.unit[2], kNoCell);
    EXPECT_EQ(o.state.walls, 0b11u);
}

TEST(Rules, APlayerKilledByAWallLosesTheLevel) {
    content::LevelData level = test::Picture({"u.s", "P.w"});
    test::WireWalls(level);
    const Board board = test::BoardOf(level);
    Rules rules(board);
    EXPECT_EQ(rules.Apply(rules.Start().state, Swipe::Right).result, Result::Lost);
}

TEST(Rules, AUnitSentByAPadSlidesOnFromTheEndPointAndIsNotSentBack) {
    content::LevelData level = test::Picture({"Pa..", "..c.", "...."});
    test::Link(level, 'a', 'c');
    test::Link(level, 'c', 'a');
    const Board board = test::BoardOf(level);
    Rules rules(board);
    const Outcome o = rules.Apply(rules.Start().state, Swipe::Right);
    EXPECT_EQ(o.result, Result::Rest);
    EXPECT_EQ(o.state.unit[0], board.Cell(3, 1));
    // Back the other way: into pad c, whose end point is free again.
    const Outcome back = rules.Apply(o.state, Swipe::Left);
    EXPECT_EQ(back.state.unit[0], board.Cell(0, 2));
}

TEST(Rules, APadSendingAUnitBackBehindItselfNeverLetsTheBoardRest) {
    content::LevelData level = test::Picture({"cPa."});
    test::Link(level, 'a', 'c');  // c sends nowhere
    const Board board = test::BoardOf(level);
    Rules rules(board);
    EXPECT_EQ(rules.Apply(rules.Start().state, Swipe::Right).result, Result::Endless);
    EXPECT_TRUE(Solve(board).exhausted);
}

// Looking for endless swipes, the search reports the fewest swipes that reach one, and still the routes.
TEST(Search, ReportsTheNearestSwipeThatNeverEnds) {
    const Board board = test::BoardOf(test::EndlessRing());
    const Solution s = Solve(board, {.findEndless = true});
    ASSERT_TRUE(s.endlessRoute.found);
    EXPECT_EQ(s.endlessRoute.keys, "D");
    EXPECT_EQ(s.plain.keys, "WD");
    const Solution counted = Solve(board, {.countRoutes = true, .findEndless = true});
    EXPECT_EQ(counted.endlessRoute.keys, "D");
    EXPECT_EQ(counted.plainRoutes, 1u);
    const Solution clean = Solve(test::BoardOf(test::Picture({"P.bT"})), {.findEndless = true});
    EXPECT_FALSE(clean.endlessRoute.found);
    EXPECT_TRUE(clean.exhausted) << "with no endless swipe the whole space is searched";
}

}  // namespace
}  // namespace ws::solver
