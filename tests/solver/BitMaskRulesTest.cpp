// Boards of at most 64 cells are played on bit masks of their cells; larger ones cell by cell. The same
// board walled into a larger one (rows of obstacles above it) must play the same from every board at rest
// it reaches: shapes that fill the 64 bits, leave the top bit free, or put a column's edge on a word's
// edge, with every kind of piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>

#include "solver/Propose.h"
#include "solver/Rules.h"

namespace ws::solver {
namespace {

// The board with obstacles above its top row until it holds more than 64 cells.
Board Walled(const Board& b) {
    Board w = b;
    w.height = std::max(b.height + 1, 64 / b.width + 1);
    const auto at = [&](int c) { return static_cast<uint16_t>(w.Cell(b.X(c), b.Y(c))); };
    w.blocked.assign(w.cells(), 1);
    w.wallBit.assign(w.cells(), -1);
    for (int c = 0; c < b.cells(); ++c) {
        w.blocked[at(c)] = b.blocked[c];
        w.wallBit[at(c)] = b.wallBit[c];
    }
    for (auto& c : w.wallCells) c = at(c);
    for (auto& c : w.unitStart) c = at(c);
    for (auto& s : w.switches) {
        for (auto& a : s.on) a.cell = at(a.cell);
        for (auto& a : s.off) a.cell = at(a.cell);
    }
    for (auto& t : w.teleporters) t.cell = at(t.cell);
    for (auto& p : w.pads)
        if (p.endCell >= 0) p.endCell = at(p.endCell);
    w.triggers.clear();
    w.triggerBegin.assign(w.cells() + 1, 0);
    std::vector<std::vector<Trigger>> byCell(w.cells());
    for (int c = 0; c < b.cells(); ++c) byCell[at(c)].assign(b.triggers.begin() + b.triggerBegin[c], b.triggers.begin() + b.triggerBegin[c + 1]);
    for (int c = 0; c < w.cells(); ++c) {
        w.triggerBegin[c] = static_cast<uint32_t>(w.triggers.size());
        w.triggers.insert(w.triggers.end(), byCell[c].begin(), byCell[c].end());
    }
    w.triggerBegin[w.cells()] = static_cast<uint32_t>(w.triggers.size());
    return w;
}

State Moved(const State& s, const Board& from, const Board& to) {
    State out = s;
    for (auto& c : out.unit)
        if (c != kNoCell) c = static_cast<uint16_t>(to.Cell(from.X(c), from.Y(c)));
    return out;
}

struct Shape {
    int width, height;
};

void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << "x" << s.height; }

class BitMaskRules : public ::testing::TestWithParam<Shape> {};

// Up to 10 boards of the shape, each played from every board at rest it reaches (up to 1,000) both ways.
void PlayAlike(const Shape& shape, PieceSet (*pieces)(uint64_t seed)) {
    int boards = 0;
    for (uint64_t seed = 1; seed <= 60 && boards < 10; ++seed) {
        std::mt19937_64 random(seed);
        const PieceSet set = pieces(seed);
        Board small;
        std::string error;
        if (!MakeBoard(ProposeBoard(shape.width, shape.height, set, random), small, error)) continue;
        ++boards;
        const Board large = Walled(small);
        ASSERT_GT(large.cells(), 64);
        Rules a(small), b(large);
        const Outcome startA = a.Start(), startB = b.Start();
        ASSERT_EQ(startA.result, startB.result);
        ASSERT_EQ(Moved(startA.state, small, large), startB.state);
        if (startA.result != Result::Rest) continue;
        std::deque<State> queue{startA.state};
        std::set<std::tuple<std::array<uint16_t, kMaxUnits>, uint64_t, uint32_t, uint32_t>> seen;
        const auto key = [](const State& s) { return std::tuple(s.unit, s.walls, s.stars, s.batteries); };
        seen.insert(key(startA.state));
        while (!queue.empty() && seen.size() < 1000) {
            const State s = queue.front();
            queue.pop_front();
            for (Swipe swipe : kSwipes) {
                const Outcome oa = a.Apply(s, swipe), ob = b.Apply(Moved(s, small, large), swipe);
                ASSERT_EQ(oa.result, ob.result) << shape.width << "x" << shape.height << " seed " << seed << " swipe " << KeyOf(swipe);
                // An endless slide is given up wherever it is seen going round, which the two ways may see apart.
                if (oa.result != Result::Endless) {
                    ASSERT_EQ(oa.passes, ob.passes) << shape.width << "x" << shape.height << " seed " << seed << " swipe " << KeyOf(swipe);
                }
                ASSERT_EQ(Moved(oa.state, small, large), ob.state) << shape.width << "x" << shape.height << " seed " << seed << " swipe " << KeyOf(swipe);
                if (oa.result == Result::Rest && seen.insert(key(oa.state)).second) queue.push_back(oa.state);
            }
        }
    }
    EXPECT_GT(boards, 0) << "no board of this shape was made";
}

// Every kind of piece, a few of each.
PieceSet Mixed(uint64_t seed) {
    PieceSet set;
    set.units = 2 + static_cast<int>(seed % 6);
    set.obstacles = static_cast<int>(seed % 5);
    set.stars = static_cast<int>(seed % 3);
    set.batteries = 1 + static_cast<int>(seed % 2);
    set.padPairs = 1 + static_cast<int>(seed % 2);
    set.twoWayPads = seed % 2 == 0;
    set.switches = 1;
    set.walls = 2 + static_cast<int>(seed % 3);
    set.wallsOnPieces = seed % 3 == 0;
    set.directionFlags = seed % 4 == 1;
    return set;
}

// Crowded with pads, switches and walls, where units often step onto them side by side or in trains.
PieceSet Crowded(uint64_t seed) {
    return {.units = 4 + static_cast<int>(seed % 3), .obstacles = 4, .stars = 2, .batteries = 2, .padPairs = 2, .twoWayPads = seed % 2 == 0,
            .switches = 2, .walls = 4, .wallsOnPieces = seed % 3 == 0};
}

TEST_P(BitMaskRules, PlayLikeTheSameBoardWalledIntoALargerOne) { PlayAlike(GetParam(), Mixed); }

TEST_P(BitMaskRules, PlayLikeTheSameBoardWalledIntoALargerOneWhenCrowded) { PlayAlike(GetParam(), Crowded); }

// 64 cells (every bit), 63 (the top bit free), columns of 32 and 2 (word and byte edges), long thin rows.
INSTANTIATE_TEST_SUITE_P(Shapes, BitMaskRules,
                         ::testing::Values(Shape{8, 8}, Shape{7, 9}, Shape{9, 7}, Shape{2, 32}, Shape{32, 2}, Shape{4, 16}, Shape{16, 4},
                                           Shape{3, 21}, Shape{21, 3}, Shape{5, 5}),
                         [](const ::testing::TestParamInfo<Shape>& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

}  // namespace
}  // namespace ws::solver
