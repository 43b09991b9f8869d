// Levels made by local search: a board seeded from a structured layout (rooms, lanes, a choke point,
// mirrored halves), changed one piece at a time (moved, added, removed) and kept while its score over the
// whole graph does not drop, from several restarts; the player's start is the board farthest from a win,
// found by searching back from the winning boards; obstacles that do nothing are pruned from each restart's board before the restarts are compared.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "content/LevelPieces.h"
#include "solver/Measures.h"
#include "solver/Propose.h"

namespace ws::solver {

enum class Layout : uint8_t { Scatter, Rooms, Lanes, Choke, Mirror };
bool LayoutOfName(const std::string& name, Layout& layout);
const char* NameOf(Layout layout);

struct DesignOptions {
    int width = 7, height = 7;
    PieceSet pieces;          // `obstacles` is the number the layout starts near
    Layout layout = Layout::Rooms;
    int parMin = 14, parMax = 25;  // the window the score aims for
    int restarts = 4;
    int steps = 300;          // changes tried per restart
    uint64_t maxStates = 300'000;  // a layout with a larger space is refused
    bool lastChapter = false;  // every clause of the last chapter's bar the board misses costs it
    double lookWeight = 1.0;   // how much the look (LookOf) counts against the measures
};

struct Design {
    bool found = false;
    content::LevelData level;
    LevelMeasures measures;
    double score = 0;
};

// The score of a measured level: a par inside the window, dead ground, traps, little luck, one or two
// routes, a star detour, counter-intuitive swipes, few repeated runs. Higher is better.
double ScoreOf(const LevelMeasures& m, const DesignOptions& o);

// How made the board looks: every obstacle standing alone, with no obstacle beside it, costs it (single
// dotted blocks read as random), 6 points each. 0 or less.
double LookOf(const content::LevelData& level);

// Places the player's unit on the free cell whose start is farthest from a win (within the par window
// when one is), searching back from every win over the boards that every start reaches. False when no
// start can be won or the space is too large.
bool PlaceStart(content::LevelData& level, const DesignOptions& o);

// Removes, one at a time, every obstacle whose removal changes neither par, star par nor route counts.
void PruneIdle(content::LevelData& level, const MeasureOptions& m);

// A seed board of the layout with the pieces asked for.
content::LevelData SeedBoard(const DesignOptions& o, std::mt19937_64& random);

// The search; `progress` (may be empty) hears each restart's best score.
Design DesignLevel(const DesignOptions& o, std::mt19937_64& random, const std::function<void(int, double)>& progress = {});

}  // namespace ws::solver
