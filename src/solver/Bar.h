// The bar a level must clear, in one place: the last chapter's boards are puzzles by every measure, and
// from level 11 on no level falls to luck or to a naive player. `validate` checks the catalogue
// against it and the generator aims for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/Measures.h"

namespace ws::solver {

struct Bar {
    // Every level of the last chapter.
    int parMin = 14, parMax = 25;
    int starDetour = 2;             // star par at least par + this
    double randomWinBelow = 0.005;  // 50 random swipes
    double selfAvoidingBelow = 0.02;
    double deadShareAtLeast = 0.25;
    double trapRateAtLeast = 0.05;
    uint64_t routesAtMost = 2;
    uint64_t reachableAtLeast = 500;
    int awayAtLeast = 4;
    double repeatShareAtMost = 0.15;
    // Every level of the catalogue, by its place (level 1 is place 0).
    int luckFrom = 10;              // from level 11 on random swipes win at most
    double luckAtMost = 0.20;
    int littleLuckFrom = 20;        // and from level 21 on
    double littleLuckAtMost = 0.05;
    int greedyFrom = 10;            // from level 11 on the greedy player wins less than
    double greedyBelow = 0.10;
    // Chapters, when the catalogue names them.
    int chapterMin = 10, chapterMax = 15;
};

inline constexpr Bar kBar{};

// What a level of the last chapter falls short in, one text each; empty when it clears the bar.
std::vector<std::string> LastChapterShortfalls(const LevelMeasures& m, const Bar& bar = kBar);

// What any level at `place` in the catalogue falls short in: luck, the greedy player, idle obstacles.
std::vector<std::string> CatalogueShortfalls(int place, const LevelMeasures& m, const Bar& bar = kBar);

}  // namespace ws::solver
