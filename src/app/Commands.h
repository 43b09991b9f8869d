// The subcommands of the warpslide program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/Design.h"
#include "solver/Propose.h"
#include "solver/Search.h"

namespace ws::app {

struct RunOptions {
    bool headless = false;
    std::string levels;      // folder with catalogue.json; empty: the default
    std::string save;        // save file; empty: nothing is kept after the run
    uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f;
    std::string script;      // empty: no events, just `frames` frames and one snapshot
    std::string record;      // empty: standard output
    int frames = 0;
    bool log = false;        // echo the game's log to stderr
    std::vector<std::string> set;  // NAME=VALUE for the scene's tuning values, each checked by the command line
};

struct PlayOptions {
    std::string levels;      // folder with catalogue.json; empty: the default
    std::string save;        // save file; empty: the player's data directory
    uint64_t seed = 1;
    bool fullscreen = false;
    int width = 414;         // the window's logical size
    int height = 736;
    bool debugGrid = false;  // the grid debug view from the start (F1 toggles it)
    double adFillRate = 0.9; // share of ad loads that fill
    double adDelay = 2.0;    // seconds from an ad load to its answer
    std::string script;      // empty: the player plays
    float frameTime = 0.0f;  // > 0: every frame counts this much game time and frames come as fast as drawn
    bool noSound = false;    // no sound device: the game plays silently
};

// Opens the window and plays; returns the process exit code (1 when no display can be opened).
int RunWindowed(const PlayOptions& options);

// Runs the game without a window; returns the process exit code.
int RunHeadless(const RunOptions& options);

// Checks level files (or every file of a catalogue folder); returns the process exit code.
int ValidateLevels(const std::vector<std::string>& paths, const solver::SearchLimits& limits = {});

struct SolveOptions {
    std::string levels;                // folder with catalogue.json; empty: the default
    std::vector<std::string> targets;  // level files, catalogue folders or level IDs; empty: every level
    bool json = false;
    uint64_t maxStates = solver::kDefaultMaxStates;
    uint64_t maxMegabytes = solver::kDefaultMaxMegabytes;
    bool stats = false;  // measure instead, as rate does
};

// Prints the fewest swipes and a route, with and without every star, for each level named; with `stats`
// the measures of `rate` instead, the same output.
int SolveLevels(const SolveOptions& options);

struct RateOptions {
    std::string levels;                // folder with catalogue.json; empty: the default
    std::vector<std::string> targets;  // level files, catalogue folders or level IDs; empty: every level
    bool json = false;
    uint64_t maxStates = 2'000'000;
};

// Measures each level named over its whole graph of boards at rest, and the catalogue along them.
int RateLevels(const RateOptions& options);

struct GenerateOptions {
    uint64_t seed = 1;
    int width = 5, height = 5;
    solver::PieceSet pieces;
    solver::Layout layout = solver::Layout::Rooms;
    int tries = 300;      // changes tried per restart of the search
    int restarts = 4;     // seeds searched from for each board kept
    int keep = 5;         // boards written
    int minPar = 4;       // the par window the search aims for
    int maxPar = 25;
    std::string out = "generated";
    uint64_t maxStates = 200'000;  // a layout with a larger space is refused
    bool lastChapter = false;      // aim at the last chapter's bar
    double look = 1.0;             // weight of the look: a block standing alone costs 6 times this
};

// Searches for boards, one per `keep`, and writes them as level files with their measures; prints each.
int GenerateLevels(const GenerateOptions& options);

}  // namespace ws::app
