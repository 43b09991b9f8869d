// Helpers for benchmarks of the whole headless game: where the board stands, and a meter of the heap
// allocations made by the frames a benchmark measures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/HeadlessGame.h"

namespace ws::bench {

// Counts the allocations of each measured frame; reports the mean, the worst frame and the share of
// frames that allocated at all.
class AllocationMeter {
public:
    void Frame(app::HeadlessGame& game);  // one frame, measured
    void Report(benchmark::State& state) const;

private:
    uint64_t total_ = 0;
    uint64_t frames_ = 0;
    uint64_t allocatingFrames_ = 0;
    uint64_t worst_ = 0;
};

// Units still stepping, or a repeat pass waiting to push them on.
bool BoardMoving(app::HeadlessGame& game);
bool LevelFinished(app::HeadlessGame& game);
// Long enough for the ad controller to have asked for its ads and had them.
void WarmUp(app::HeadlessGame& game);
// A level and its first frames, until the board is at rest.
void LoadAndSettle(app::HeadlessGame& game, int levelID);
// From rest, pushes the units in the next of the four directions that moves something; reloads a
// level that is finished or where nothing moves any more.
void StartSlide(app::HeadlessGame& game, int levelID, int& turn);

}  // namespace ws::bench
