// Helpers for benchmarks of the whole headless game: where the board stands, and a meter of the time
// and the heap allocations of each frame a benchmark measures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/HeadlessGame.h"
#include "platform/Input.h"

namespace ws::bench {

// Times every measured frame and counts its allocations (malloc included); reports the minimum,
// median and 99th percentile of the frames, the mean allocations, the worst frame and the share of
// frames that allocated at all.
class FrameMeter {
public:
    FrameMeter() { times_.reserve(1 << 16); }
    uint64_t Frame(app::HeadlessGame& game);      // one frame, measured; its allocations
    void Add(double microseconds, uint64_t made);  // a frame measured elsewhere
    // Its figures as the benchmark's counters, each name after `prefix`.
    void Report(benchmark::State& state, const char* prefix = "") const;
    uint64_t allocations() const { return total_; }
    double lastMicroseconds() const { return times_.empty() ? 0.0 : times_.back(); }

private:
    std::vector<double> times_;  // microseconds
    uint64_t total_ = 0;
    uint64_t frames_ = 0;
    uint64_t allocatingFrames_ = 0;
    uint64_t worst_ = 0;
};

// Minimum, median and 99th percentile of a list of figures.
struct Spread {
    double min = 0, median = 0, p99 = 0;
};
Spread SpreadOf(std::vector<double> values);

// Units still stepping, or a repeat pass waiting to push them on.
bool BoardMoving(app::HeadlessGame& game);
bool LevelFinished(app::HeadlessGame& game);
// Long enough for the ad controller to have asked for its ads; `answered`: and to have had them.
void WarmUp(app::HeadlessGame& game, bool answered = true);
// A level and its first frames, until the board is at rest; `answerAds`: the ads asked for arrive.
void LoadAndSettle(app::HeadlessGame& game, int levelID, bool answerAds = true);
// From rest, pushes the units in the next of the four directions that moves something; reloads a
// level that is finished or where nothing moves any more.
void StartSlide(app::HeadlessGame& game, int levelID, int& turn);

// The big board (BigBoard.h) in the catalogue's place of a level, loaded and at rest; its ID.
int LoadBigBoard(app::HeadlessGame& game);
// The key that slides the big board's units next: right, then left, and so on.
Key BigBoardKey(int& turn);

}  // namespace ws::bench
