// Every board at rest that swipes can reach from a level's start, with what each of the four swipes does
// to each of them: the whole space a player wanders in, for measures that look beyond the shortest route.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "solver/Rules.h"

namespace ws::solver {

// What one swipe does to a board at rest.
enum class Move : uint8_t {
    Rest,     // another board at rest (`to`)
    Still,    // nothing moved
    Won,      // the level is complete, without every star
    WonAll,   // complete with every star
    Lost,     // the player's unit died
    Endless,  // the board never comes to rest
    Fault,    // the game would put two units on one cell
};

struct Edge {
    uint32_t to = 0;  // with Rest: the board reached
    Move move = Move::Still;
};

inline bool Wins(Move m) { return m == Move::Won || m == Move::WonAll; }

struct Graph {
    Result start = Result::Rest;          // how the board stands before the first swipe
    std::vector<State> states;            // index 0 is the start
    std::vector<std::array<Edge, 4>> edges;  // per state, per swipe in kSwipes order
    bool complete = false;                // every reachable board is in: what is missing does not exist
    uint64_t endless = 0;                 // swipes that never come to rest
    uint64_t faults = 0;

    uint32_t size() const { return static_cast<uint32_t>(states.size()); }
};

inline constexpr uint32_t kUnreachable = UINT32_MAX;

// Walks the boards breadth first from the start; stops (incomplete) past `maxStates`.
Graph BuildGraph(const Board& board, uint64_t maxStates = 2'000'000);

// The same from several boards at once (they come first, in order, without repeats): one graph holds
// the distance to a win of every start, for choosing among them.
Graph BuildGraphFrom(const Board& board, const std::vector<State>& starts, uint64_t maxStates);

// Per state: the fewest swipes to complete the level from it (with every star when `allStars`), or
// kUnreachable when no line of swipes does.
std::vector<uint32_t> DistanceToWin(const Graph& graph, bool allStars);

// Per state: how many lines of the fewest swipes complete the level from it (saturating).
std::vector<uint64_t> ShortestLines(const Graph& graph, const std::vector<uint32_t>& distance, bool allStars);

// The first line, in swipe order, of the fewest swipes from the start; empty when there is none.
std::vector<Swipe> ShortestRoute(const Graph& graph, const std::vector<uint32_t>& distance, bool allStars);

}  // namespace ws::solver
