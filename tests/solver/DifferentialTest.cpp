// The solver's rules against the game: random small boards of every piece kind, played by random swipes
// through both, each key a random 0 to 20 frames after the board came to rest, agree after every swipe
// on every unit's cell, the deaths, the stars, the charges and the walls, and on when the level is won
// or lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <random>
#include <sstream>

#include "solver/GameBoard.h"
#include "solver/Propose.h"
#include "solver/Rules.h"

namespace ws::solver {
namespace {

std::string Describe(const Board& b, const State& s) {
    std::ostringstream out;
    for (std::size_t u = 0; u < b.units.size(); ++u) {
        if (s.unit[u] == kNoCell) out << " u" << u << "=dead";
        else out << " u" << u << "=(" << b.X(s.unit[u]) << "," << b.Y(s.unit[u]) << ")";
    }
    out << " stars=" << s.stars << " walls=" << s.walls;
    return out.str();
}

std::string Picture(const content::LevelData& level) {
    std::ostringstream out;
    for (const auto& p : level.pieces)
        out << "  " << p.id << " kind " << static_cast<int>(p.kind) << " at (" << p.cell.x << "," << p.cell.y << ")"
            << (p.isMainPlayer ? " player" : "") << (p.endPoint ? " end " + std::to_string(p.endPoint) : "")
            << (p.mySwitch ? " switch " + std::to_string(p.mySwitch) : "") << "\n";
    return out.str();
}

struct Tally {
    int boards = 0, swipes = 0, won = 0, lost = 0, overAtStart = 0, faults = 0, endless = 0;
};

// One board: the same swipes through both; false at the first disagreement.
// The key delays come from a generator of their own, so a seed proposes the same boards as it always has.
bool PlayBoth(const content::LevelData& level, std::mt19937_64& random, std::mt19937_64& keys, int swipes, Tally& tally) {
    Board board;
    std::string error;
    if (!MakeBoard(level, board, error)) return true;
    Rules rules(board);
    Outcome model = rules.Start();
    if (model.result != Result::Rest) {
        ++tally.overAtStart;
        return true;
    }
    test::GameBoard game(level, board);
    std::string route;
    // A step lasts a cell's width at 8 units a second: on wide cells a slide takes that much longer.
    const double slow = std::max(1.0, static_cast<double>(level.cellSize));
    std::uniform_int_distribution<int> delay(0, 20);
    const auto disagree = [&](const std::string& what) {
        ADD_FAILURE() << what << " after " << (route.empty() ? "the start" : route) << "\nmodel:" << Describe(board, model.state)
                      << "\ngame: " << Describe(board, game.Read()) << "\nboard " << level.width << "x" << level.height << ":\n" << Picture(level);
        return false;
    };
    ++tally.boards;
    for (int i = 0; i <= swipes; ++i) {
        if (i > 0) {
            const Swipe swipe = kSwipes[std::uniform_int_distribution<int>(0, 3)(random)];
            route.push_back(KeyOf(swipe));
            model = rules.Apply(model.state, swipe);
            // The game never comes to rest, or puts two units on one cell: nothing further to compare.
            if (model.result == Result::Endless) {
                ++tally.endless;
                return game.Swipe(swipe, 5.0 * slow, delay(keys)) ? disagree("the game came to rest") : true;
            }
            // The game puts two units on one cell: it loses one of them from its grid, or locks up.
            if (model.result == Result::Fault) {
                ++tally.faults;
                const bool rested = game.Swipe(swipe, 5.0 * slow, delay(keys));
                return !rested || game.Orphaned() ? true : disagree("the model put two units on one cell");
            }
            // A dead player loses whatever the rest of the board does, and may do for ever.
            if (!game.Swipe(swipe, model.result == Result::Lost ? 5.0 * slow : 60.0 * slow, delay(keys)) && model.result != Result::Lost)
                return disagree("the game never came to rest");
            ++tally.swipes;
        }
        if (std::getenv("WS_DIFF_TRACE"))
            std::printf("%s: result %d\n model:%s\n game: %s\n", route.c_str(), static_cast<int>(model.result), Describe(board, model.state).c_str(),
                        Describe(board, game.Read()).c_str());
        if ((model.result == Result::Won) != game.PlayerLifted()) return disagree(model.result == Result::Won ? "the model won" : "the game won");
        if (model.result == Result::Won) {
            ++tally.won;
            return true;  // the lifted player's cell no longer counts
        }
        const State seen = game.Read();
        if (model.result == Result::Lost) {  // the rest of the slide no longer matters
            ++tally.lost;
            if (seen.unit[board.player] != kNoCell) return disagree("the model lost");
            return true;
        }
        if (seen.unit != model.state.unit || seen.stars != model.state.stars || seen.walls != model.state.walls)
            return disagree("the boards differ");
        if (game.Charges() != std::popcount(model.state.batteries)) return disagree("the charges differ");
    }
    return true;
}

// Boards from one seed; false at the first disagreement.
bool PlaySeed(uint64_t seed, int count, const char* cell, Tally& tally) {
    std::mt19937_64 random(seed), keys(seed ^ 0x9E3779B97F4A7C15ull);
    for (int n = 0; n < count; ++n) {
        PieceSet set;
        set.units = 1 + static_cast<int>(random() % 3);
        set.obstacles = static_cast<int>(random() % 4);
        set.stars = static_cast<int>(random() % 3);
        set.batteries = static_cast<int>(random() % 3);
        set.padPairs = static_cast<int>(random() % 2);
        set.twoWayPads = random() % 2 == 0;
        set.switches = static_cast<int>(random() % 2);
        set.walls = set.switches ? 1 + static_cast<int>(random() % 3) : 0;
        set.directionFlags = random() % 3 == 0;
        set.wallsOnPieces = random() % 2 == 0;
        const int width = 3 + static_cast<int>(random() % 3), height = 3 + static_cast<int>(random() % 3);
        content::LevelData level = ProposeBoard(width, height, set, random);
        if (cell) level.cellSize = std::strtof(cell, nullptr);
        if (!PlayBoth(level, random, keys, 12, tally)) {
            ADD_FAILURE() << "seed " << seed << ", board " << n + 1;
            return false;
        }
    }
    return true;
}

TEST(Differential, RandomBoardsAgreeSwipeBySwipe) {
    // A longer run: scripts/differential BOARDS SEED CELL (through WS_DIFF_BOARDS, WS_DIFF_SEED, WS_DIFF_CELL).
    const char* seed = std::getenv("WS_DIFF_SEED");
    const char* cell = std::getenv("WS_DIFF_CELL");
    const char* boards = std::getenv("WS_DIFF_BOARDS");
    Tally tally;
    if (seed || boards) {
        PlaySeed(seed ? std::strtoull(seed, nullptr, 10) : 1, boards ? std::atoi(boards) : 20000, cell, tally);
    } else {
        // In the suite: a few hundred boards of a few seeds, among them seeds that once disagreed.
        for (const uint64_t s : {20261224u, 1u, 9u, 14u})
            if (!PlaySeed(s, 100, cell, tally)) break;
    }
    std::printf("%d boards, %d swipes: %d won, %d lost; %d over at the start, %d two units on a cell, %d endless\n", tally.boards,
                tally.swipes, tally.won, tally.lost, tally.overAtStart, tally.faults, tally.endless);
    EXPECT_GT(tally.won, 10);
    EXPECT_GT(tally.lost, 5);
}

}  // namespace
}  // namespace ws::solver
