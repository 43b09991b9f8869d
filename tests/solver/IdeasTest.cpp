// The ideas a level brings: a board with an idea's pieces uses it, and the same board without the idea
// uses it no more; one-way pads go with their senders and anchors, two-way pads stay, and walls keep their
// start without their switch.
#include <gtest/gtest.h>

#include <algorithm>

#include "solver/Ideas.h"
#include "solver/Picture.h"

namespace ws::solver {
namespace {

using content::PieceKind;

// Puts one small board for each idea through UsesIdea and WithoutIdea, then checks on fixed boards
// which pieces survive a removal and how NeedsIdea compares two counts. Each row pairs an idea's
// name with a captureless lambda that draws a fresh board, so a case can change its level in place
// without touching another. The name is used twice: as the argument to the solver's functions and,
// reshaped, as the name of the test.
struct Case {
    const char* idea;
    content::LevelData (*board)();
};

content::LevelData Plain() { return test::Picture({"P.bT"}); }

class IdeaCase : public ::testing::TestWithParam<Case> {};

TEST_P(IdeaCase, TheBoardUsesItAndWithoutItUsesItNoMore) {
    const std::string idea = GetParam().idea;
    // A misspelt name in the table stops the case here, before the negative check below could pass
    // for the wrong reason.
    ASSERT_TRUE(KnownIdea(idea));
    EXPECT_FALSE(UsesIdea(idea, Plain()));
    content::LevelData level = GetParam().board();
    EXPECT_TRUE(UsesIdea(idea, level));
    // The level is edited in place, so the checks that follow read the stripped board.
    ASSERT_TRUE(WithoutIdea(idea, level));
    EXPECT_FALSE(UsesIdea(idea, level));
    // This matters most for "helpers": helpers and the player are both pieces of kind Unit, and
    // only isMainPlayer tells them apart.
    EXPECT_TRUE(std::any_of(level.pieces.begin(), level.pieces.end(), [](const content::Piece& p) { return p.isMainPlayer; }));
}

INSTANTIATE_TEST_SUITE_P(
    Every, IdeaCase,
    ::testing::Values(Case{"obstacles", [] { return test::Picture({"P#bT"}); }},
                      Case{"helpers", [] { return test::Picture({"Pu.bT"}); }},
                      Case{"flags", [] {
                               auto l = test::Picture({"Pu.bT"});
                               // Picture adds pieces in reading order, so index 0 is P and index 1
                               // is the u whose flags are cleared.
                               l.pieces[1].up = l.pieces[1].down = false;
                               return l;
                           }},
                      Case{"batteries", [] { return test::Picture({"PbbbT"}); }},
                      Case{"pads", [] {
                               auto l = test::Picture({"Pa.cbT"});
                               test::Link(l, 'a', 'c');
                               test::Link(l, 'c', 'a');
                               return l;
                           }},
                      Case{"one-way", [] {
                               auto l = test::Picture({"Pa.cbT"});
                               test::Link(l, 'a', 'c');
                               test::LinkOffBoard(l, 'c');
                               return l;
                           }},
                      Case{"switches", [] {
                               auto l = test::Picture({"Ps.WbT"});
                               test::WireWalls(l);
                               return l;
                           }},
                      Case{"two-switches", [] {
                               // WireWalls ties both walls to the first switch; the second drives
                               // no wall, yet the board must still count as using the idea.
                               auto l = test::Picture({"Ps.Ws.wbT"});
                               test::WireWalls(l);
                               return l;
                           }}),
    [](const ::testing::TestParamInfo<Case>& p) {
        std::string name = p.param.idea;
        // GoogleTest allows only letters, digits and underscores in a parameterised name, so
        // "one-way" becomes "one_way".
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(Ideas, OneWayPadsGoWithTheirSendersTwoWayPadsStayAndWallsOutliveTheirSwitch) {
    auto level = test::Picture({"Pa.cbe.fT"});
    test::Link(level, 'a', 'c');
    test::LinkOffBoard(level, 'c');
    test::Link(level, 'e', 'f');
    test::Link(level, 'f', 'e');
    ASSERT_TRUE(WithoutIdea("one-way", level));
    std::string pads;
    for (const auto& p : level.pieces)
        if (p.kind == PieceKind::Transporter) pads += p.name;
    EXPECT_EQ(pads, "ef");

    auto walled = test::Picture({"Ps.Ws.wbT"});
    test::WireWalls(walled);
    // The wall count of 2 below shows that both walls stay, whichever switch goes.
    ASSERT_TRUE(WithoutIdea("two-switches", walled));
    EXPECT_EQ(std::count_if(walled.pieces.begin(), walled.pieces.end(), [](const content::Piece& p) { return p.kind == PieceKind::Switch; }), 1);
    EXPECT_EQ(std::count_if(walled.pieces.begin(), walled.pieces.end(), [](const content::Piece& p) { return p.kind == PieceKind::Wall; }), 2);
    EXPECT_FALSE(WithoutIdea("rockets", walled));
}

// The first count is the par with the idea, the second without it, and -1 means no route. Helpers
// are needed when the par rises from 5 to 7 or the route is lost, but not when it falls to 4; for
// batteries a fall to 3 is enough.
TEST(Ideas, BatteriesMustChangeParAndEveryOtherIdeaMustBeNeeded) {
    EXPECT_TRUE(NeedsIdea("helpers", 5, 7));
    EXPECT_TRUE(NeedsIdea("helpers", 5, -1));
    EXPECT_FALSE(NeedsIdea("helpers", 5, 5));
    EXPECT_FALSE(NeedsIdea("helpers", 5, 4));
    EXPECT_TRUE(NeedsIdea("batteries", 5, 3));
    EXPECT_FALSE(NeedsIdea("batteries", 5, 5));
}

}  // namespace
}  // namespace ws::solver
