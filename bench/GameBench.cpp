/*
 * Drives a headless game for the benchmarks and measures its frames. The helpers load a level,
 * step the game until its board rests and tap keys to set it moving again; they share one test of
 * movement, which reads the input's task counter and the spawned board. The meter brackets a
 * single frame with the clock and the allocation counter, then keeps the figures until they are
 * reported.
 */
#include "GameBench.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BigBoard.h"
#include "content/LevelPieces.h"
#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "platform/GameObject.h"

namespace ws::bench {

namespace {
// WS_TRACE_ALLOCATIONS=N: the stacks of the first N allocations made inside measured frames.
int TracesWanted() {
    static const int wanted = [] {
        const char* v = std::getenv("WS_TRACE_ALLOCATIONS");
        return v ? std::atoi(v) : 0;
    }();
    return wanted;
}
// Shared by every meter in the program, so N bounds the whole run rather than each benchmark.
int gTraced = 0;
}  // namespace

uint64_t FrameMeter::Frame(app::HeadlessGame& game) {
    const bool tracing = gTraced < TracesWanted();
    const uint64_t before = AllocationCount();
    // Armed for the frame alone; the stacks are printed inside the timed span, so a traced frame
    // reads slower.
    if (tracing) TraceAllocations(TracesWanted() - gTraced);
    const auto start = std::chrono::steady_clock::now();
    game.Frames(1);
    const auto end = std::chrono::steady_clock::now();
    if (tracing) TraceAllocations(0);
    const uint64_t made = AllocationCount() - before;
    gTraced += static_cast<int>(made);
    // The count was taken above, so growth of `times_` in here is not charged to the frame.
    Add(std::chrono::duration<double, std::micro>(end - start).count(), made);
    return made;
}

void FrameMeter::Add(double microseconds, uint64_t made) {
    times_.push_back(microseconds);
    total_ += made;
    ++frames_;
    if (made > 0) ++allocatingFrames_;
    worst_ = std::max(worst_, made);
}

void FrameMeter::Report(benchmark::State& state, const char* prefix) const {
    const double frames = frames_ ? static_cast<double>(frames_) : 1.0;
    const Spread spread = SpreadOf(times_);
    const std::string p = prefix;
    state.counters[p + "min_us"] = spread.min;
    state.counters[p + "median_us"] = spread.median;
    state.counters[p + "p99_us"] = spread.p99;
    state.counters[p + "allocs/frame"] = static_cast<double>(total_) / frames;
    state.counters[p + "allocating%"] = 100.0 * static_cast<double>(allocatingFrames_) / frames;
    state.counters[p + "worstFrame"] = static_cast<double>(worst_);
}

// Sorts its own copy: the meter's list must stay in frame order for `lastMicroseconds`.
Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    // Of 10 sorted values the median is index 5, and the 99th percentile index 9 (9.9 cut down).
    const auto at = [&v](double p) { return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))]; };
    return {v.front(), at(0.5), at(0.99)};
}

namespace {
int TaskCounter(app::HeadlessGame& game) {
    GameObject* input = game.Find("Input");
    auto* get = input ? input->GetComponent<GetInput>() : nullptr;
    return get ? get->totalBgTask : 0;
}

LevelInfo* Board(app::HeadlessGame& game) {
    GameObject* loader = game.Find("LevelLoader");
    GameObject* board = loader ? loader->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get() : nullptr;
    return board ? board->GetComponent<LevelInfo>() : nullptr;
}

constexpr Key kDirections[] = {Key::D, Key::W, Key::A, Key::S};
}  // namespace

bool BoardMoving(app::HeadlessGame& game) {
    const LevelInfo* board = Board(game);
    // A finished level counts as at rest even with tasks left, so loops that wait for rest end
    // there.
    return !LevelFinished(game) && (TaskCounter(game) > 0 || (board && board->isRunning));
}

bool LevelFinished(app::HeadlessGame&) { return GameManager::gameState.get() == GameManager::GameState::LevelCompleted; }

void WarmUp(app::HeadlessGame& game, bool answered) {
    game.StopRecording();  // no snapshot follows, as in the windowed game
    for (int i = 0; i < 3; ++i) {
        game.Seconds(6.0);
        if (answered) game.AdFill();
    }
}

void LoadAndSettle(app::HeadlessGame& game, int levelID, bool answerAds) {
    LevelLoader::LoadLevelByID.Raise(levelID);
    game.Frames(2);
    // Gives up after 600 frames, so the board may still be moving on return.
    for (int i = 0; i < 600 && BoardMoving(game); ++i) game.Frames(1);
    // The ads the game asks for arrive, as they do within a second with a network; an ad that never
    // loads is asked for again at every poll.
    if (answerAds) game.AdFill();
}

// Tries four keys, reloads and tries four more, then returns even if nothing moved. `turn` carries
// on between calls, so the next slide starts with the following direction.
void StartSlide(app::HeadlessGame& game, int levelID, int& turn) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (LevelFinished(game)) LoadAndSettle(game, levelID);
        for (int tries = 0; tries < 4; ++tries) {
            game.TapKey(kDirections[turn++ % 4]);
            game.Frames(1);
            if (BoardMoving(game)) return;
        }
        LoadAndSettle(game, levelID);
    }
}

int LoadBigBoard(app::HeadlessGame& game) {
    auto* loader = game.Find("LevelLoader")->GetComponent<LevelLoader>();
    const int id = 0;
    // Must be in place before the load, which picks the level by its ID; it takes the first
    // level's place in this game's loader.
    loader->AllLevels[id] = content::MakeLevelTemplate(std::make_shared<const content::LevelData>(BigBoard()));
    LoadAndSettle(game, id);
    return id;
}

Key BigBoardKey(int& turn) { return turn++ % 2 == 0 ? Key::D : Key::A; }

}  // namespace ws::bench
