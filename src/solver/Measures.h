// What a level is like to play, measured over its whole graph of boards at rest: how much of it is lost
// ground, how many ways lead out, how often a wandering or a naive player stumbles onto the win, and
// which pieces do nothing. The author's guide explains each figure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/LevelPieces.h"
#include "solver/Graph.h"

namespace ws::solver {

struct MeasureOptions {
    uint64_t maxStates = 2'000'000;  // past this the level is not measured
    int swipes = 50;                 // the random, self-avoiding and greedy players give up after this many
    int players = 2000;              // games played by each simulated player
    uint64_t seed = 1;
    bool idlePieces = true;          // try the level without each obstacle and helper (a graph each)
};

// What a first swipe from the start does.
struct FirstSwipe {
    Move move = Move::Still;
    uint32_t distance = kUnreachable;  // swipes still needed after it (0 after a win), kUnreachable when none wins
};

struct IdlePiece {
    int id = 0;
    Vec2Int cell{0, 0};
};

struct LevelMeasures {
    std::string error;        // not measured: the solver cannot take the board, or it gave up
    bool complete = false;
    uint64_t reachable = 0;   // boards at rest
    uint64_t dead = 0;        // boards from which no line of swipes completes the level
    uint64_t starDead = 0;    // boards from which no line completes it with every star
    double deadShare = 0, starDeadShare = 0;
    int par = -1, starPar = -1;  // -1: cannot be done
    uint64_t routes = 0, starRoutes = 0;  // distinct lines of the fewest swipes
    double branching = 0;     // swipes that change the board, on average over the boards
    double trapRate = 0;      // of the swipes that change a winnable board, the share that kill or strand
    std::array<FirstSwipe, 4> first{};  // in kSwipes order
    double randomWin = 0;     // exact chance that `swipes` uniform random swipes complete the level
    double selfAvoidingWin = 0;  // a random player that never goes back to a board it has seen
    double greedyWin = 0;     // a player heading for the nearest battery, then the teleporter
    std::vector<IdlePiece> idleObstacles, idleHelpers;  // removing one changes neither par, star par nor route counts
    int awaySwipes = 0;       // swipes of the route where the player's unit stays put or moves away from its next goal
    double repeatShare = 0;   // share of the route's runs of four swipes that appear again in it
    std::string route, starRoute;  // W, A, S, D
    uint64_t endless = 0, faults = 0;  // swipes that never come to rest, or would put two units on one cell

    bool measured() const { return error.empty(); }
};

LevelMeasures MeasureLevel(const content::LevelData& level, const MeasureOptions& options = {});

// The figures of a graph alone, without trying the level with pieces removed.
LevelMeasures MeasureGraph(const Board& board, const Graph& graph, const MeasureOptions& options);

// The exact chance that `swipes` uniform random swipes from the start complete the level.
double RandomWinChance(const Graph& graph, int swipes);

// Of the route's runs of four swipes, the share whose keys appear again elsewhere in the route.
double RepeatShare(const std::string& route);

// Spearman's rank correlation of two series of the same length (0 when either is constant).
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace ws::solver
