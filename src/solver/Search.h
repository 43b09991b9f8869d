// The shortest routes through a level: a breadth-first search over the boards at rest that swipes can
// reach, for the fewest swipes that complete the level and the fewest that complete it with every star.
#pragma once

#include <cstdint>
#include <string>

#include "solver/Board.h"

namespace ws::solver {

struct Route {
    bool found = false;
    std::string keys;  // W, A, S, D
};

struct Solution {
    Route plain;          // the fewest swipes that complete the level
    Route star;           // the fewest that complete it with every star collected
    Route endlessRoute;   // the fewest swipes whose last never lets the board rest (findEndless looks for it)
    bool exhausted = false;  // every reachable board was seen: what was not found does not exist
    uint64_t states = 0;     // distinct boards at rest reached
    uint64_t swipes = 0;     // swipes tried
    uint64_t faults = 0;     // swipes left out because the game would put two units on one cell
    uint64_t endless = 0;    // swipes left out because the board never comes to rest
    uint64_t plainRoutes = 0;  // with countRoutes: how many lines of the fewest swipes complete the level
    uint64_t starRoutes = 0;   // and how many of the fewest swipes with every star
    double seconds = 0.0;
    uint64_t stateLimit = 0;  // the most boards the search could keep (StateLimit); reached when not exhausted
    int mostUnits = 0;        // set when the board's state does not pack: the most units it could have
};

// What a search may take unless told otherwise: a board with a larger space is not proven.
inline constexpr uint64_t kDefaultMaxStates = 2'000'000;
inline constexpr uint64_t kDefaultMaxMegabytes = 1024;

struct SearchLimits {
    uint64_t maxStates = kDefaultMaxStates;
    bool countRoutes = false;  // count the shortest routes too (10 bytes more a state)
    // The search's own memory at most: fewer states are kept when they would need more.
    uint64_t maxMegabytes = kDefaultMaxMegabytes;
    bool findEndless = false;  // search on past the routes until a swipe that never ends is found, or none is left
};

// The most boards a search under `limits` keeps, when each packs into `words` machine words.
uint64_t StateLimit(const SearchLimits& limits, int words);

struct State;

Solution Solve(const Board& board, const SearchLimits& limits = {});
// The same from a board at rest in play (the player's unit alive), as the rules left it after some swipes.
Solution SolveFrom(const Board& board, const State& from, const SearchLimits& limits = {});

}  // namespace ws::solver
