// How long a headless frame takes and how many heap allocations it makes (malloc included): at rest on
// the menu and on every shipped level while the ad loads go unanswered, while a level's units slide,
// through a level's end (its route played to completion, the lift, the popup and its texts), on
// the big board (BigBoard.h) at rest and while all its units slide, and a level load from reading its
// file to its first frames. Each frame is timed on its own: min, median and 99th percentile.
// WS_TRACE_ALLOCATIONS=N prints the stacks of the first N allocations made inside measured frames
// (module offsets: addr2line -f -C -e bench_frames OFFSET).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GameBench.h"
#include "content/Catalogue.h"
#include "content/LevelFile.h"
#include "core/Channel.h"
#include "core/Types.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "solver/Hint.h"

namespace {

using ws::app::HeadlessGame;
using ws::bench::FrameMeter;

constexpr ws::Key kDirections[] = {ws::Key::D, ws::Key::W, ws::Key::A, ws::Key::S};

// Each benchmark plays a fresh game; class-wide channels start empty again.
struct FreshGame {
    FreshGame() { ws::ClassWideState::ResetAll(); }
    ~FreshGame() { ws::ClassWideState::ResetAll(); }
};

// At rest the game still polls: its ad controller asks again and again for ads that never arrive
// (no network), so no answer is given here.
void MenuAtRest(benchmark::State& state) {
    FreshGame fresh;
    HeadlessGame game({});
    ws::bench::WarmUp(game, false);
    FrameMeter meter;
    for (auto _ : state) meter.Frame(game);
    meter.Report(state);
}

void LevelAtRest(benchmark::State& state, int levelID) {
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    ws::bench::LoadAndSettle(game, levelID, false);
    ws::bench::WarmUp(game, false);
    FrameMeter meter;
    for (auto _ : state) meter.Frame(game);
    meter.Report(state);
}

// Every frame is measured, the ones that take a key included; a level that is finished or stuck is
// loaded again outside the measure (a load is not a frame).
void LevelWhileSliding(benchmark::State& state, int levelID) {
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    ws::bench::LoadAndSettle(game, levelID);
    ws::bench::WarmUp(game);
    int turn = 0;
    // A few slides first, so that every kind of step has been made once.
    for (int i = 0; i < 8; ++i) {
        ws::bench::StartSlide(game, levelID, turn);
        while (ws::bench::BoardMoving(game)) game.Frames(1);
    }
    FrameMeter meter;
    int idleKeys = 0;
    for (auto _ : state) {
        if (!ws::bench::BoardMoving(game)) {
            if (ws::bench::LevelFinished(game) || idleKeys >= 4) {
                state.PauseTiming();
                ws::bench::LoadAndSettle(game, levelID);
                idleKeys = 0;
                state.ResumeTiming();
            }
            game.TapKey(kDirections[turn++ % 4]);
            ++idleKeys;
        } else {
            idleKeys = 0;
        }
        meter.Frame(game);
    }
    meter.Report(state);
}

// A level played to its end again and again: its route with every star, then its plain route, each from
// a fresh load (a load is not a frame: it is made outside the measure). Every frame from the load to
// the level's completion counts as play (swipes, slides, pickups, the lift); the frame that completes
// the level and the 4 s after it (the popup, its texts, the star par) count as its end. The first
// time through, not warmed up beforehand, is counted on its own (`first_play`, `first_end`: its
// allocations) and traced by no WS_TRACE_ALLOCATIONS; the other counters are of the times after it.
void LevelEnd(benchmark::State& state, int levelID, std::shared_ptr<const ws::content::LevelData> level) {
    const ws::RouteAdvice advice = ws::solver::Advise(*level, "");
    if (advice.kind != ws::RouteAdvice::Kind::Route) {
        state.SkipWithError("the solver finds no route");
        return;
    }
    const std::string routes[] = {advice.starReachable ? advice.star : advice.plain, advice.plain};
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    ws::bench::LoadAndSettle(game, levelID);
    ws::bench::WarmUp(game);
    ws::bench::LoadAndSettle(game, levelID);
    constexpr int kEndFrames = 240;
    int ends = 0, endFrames = 0, next = 0, idle = 0;
    // One frame of the level's route; true once its end has been seen for long enough (or the route
    // did not finish the level), when the level is to be loaded again.
    FrameMeter probe;
    const auto frame = [&](FrameMeter* play, FrameMeter* end, uint64_t& playMade, uint64_t& endMade) {
        const std::string& route = routes[ends % 2];
        const bool finishedBefore = ws::bench::LevelFinished(game);
        if (!finishedBefore && !ws::bench::BoardMoving(game) && next < static_cast<int>(route.size())) {
            float x = 0, y = 0;
            ws::SwipeDirection(route[static_cast<std::size_t>(next++)], x, y);
            game.TapKey(x > 0 ? ws::Key::D : x < 0 ? ws::Key::A : y > 0 ? ws::Key::W : ws::Key::S);
        }
        uint64_t made = 0;
        if (play) {
            made = probe.Frame(game);
            (finishedBefore || ws::bench::LevelFinished(game) ? end : play)->Add(probe.lastMicroseconds(), made);
        } else {
            const uint64_t before = ws::bench::AllocationCount();
            game.Frames(1);
            made = ws::bench::AllocationCount() - before;
        }
        const bool atEnd = finishedBefore || ws::bench::LevelFinished(game);
        (atEnd ? endMade : playMade) += made;
        if (atEnd) ++endFrames;
        if (!atEnd && next >= static_cast<int>(route.size()) && !ws::bench::BoardMoving(game)) ++idle;  // the route did not finish it
        return endFrames >= kEndFrames || idle > 600;
    };
    const auto reload = [&] {
        if (endFrames >= kEndFrames) ++ends;
        ws::bench::LoadAndSettle(game, levelID);
        endFrames = next = idle = 0;
    };
    uint64_t firstPlay = 0, firstEnd = 0, playMade = 0, endMade = 0;
    while (!frame(nullptr, nullptr, firstPlay, firstEnd)) {
    }
    reload();
    FrameMeter play, end;
    for (auto _ : state) {
        if (frame(&play, &end, playMade, endMade)) {
            state.PauseTiming();
            reload();
            state.ResumeTiming();
        }
    }
    play.Report(state);
    end.Report(state, "end_");
    state.counters["first_play"] = static_cast<double>(firstPlay);
    state.counters["first_end"] = static_cast<double>(firstEnd);
    state.counters["ends"] = ends - 1;
}

// The big board: 1,024 units slide left and right, every measured frame with all of them moving
// except the frames that take a key.
void BigBoardWhileSliding(benchmark::State& state) {
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    const int id = ws::bench::LoadBigBoard(game);
    ws::bench::WarmUp(game);
    int turn = 0;
    for (int i = 0; i < 4; ++i) {
        game.TapKey(ws::bench::BigBoardKey(turn));
        game.Frames(1);
        while (ws::bench::BoardMoving(game)) game.Frames(1);
    }
    FrameMeter meter;
    for (auto _ : state) {
        if (!ws::bench::BoardMoving(game)) game.TapKey(ws::bench::BigBoardKey(turn));
        meter.Frame(game);
    }
    state.counters["level"] = id + 1;
    meter.Report(state);
}

void BigBoardAtRest(benchmark::State& state) {
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    ws::bench::LoadBigBoard(game);
    ws::bench::WarmUp(game, false);
    FrameMeter meter;
    for (auto _ : state) meter.Frame(game);
    meter.Report(state);
}

// Reading and parsing the level file, building the board and its first two frames.
void LevelLoad(benchmark::State& state, int levelID, const std::string& file) {
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    auto* loader = game.Find("LevelLoader")->GetComponent<ws::LevelLoader>();
    for (auto _ : state) {
        ws::content::LevelFileResult read = ws::content::LoadLevelFile(file);
        if (!read.level) {
            state.SkipWithError(("cannot read " + file).c_str());
            break;
        }
        loader->AllLevels[static_cast<std::size_t>(levelID)] = read.level;
        ws::LevelLoader::LoadLevelByID.Raise(levelID);
        game.Frames(2);
    }
}

// Swipes on a level for as long as the benchmark runs, the way the runner plays after a script's last
// snapshot: the heap should not grow with the number of swipes.
void LongRunHeap(benchmark::State& state) {
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    ws::bench::LoadAndSettle(game, 0);
    game.StopRecording();
    const ws::Vec2 directions[] = {ws::Direction::right, ws::Direction::up, ws::Direction::left, ws::Direction::down};
    auto swipe = [&game, &directions, turn = 0]() mutable {
        game.Swipe(directions[turn++ % 4]);
        game.Frames(40);
        if (ws::bench::LevelFinished(game)) ws::bench::LoadAndSettle(game, 0);
    };
    for (int i = 0; i < 200; ++i) swipe();
    const uint64_t before = ws::bench::HeapInUse();
    for (auto _ : state) swipe();
    const double grown = static_cast<double>(ws::bench::HeapInUse()) - static_cast<double>(before);
    state.counters["heapBytes/swipe"] = grown / static_cast<double>(state.iterations());
    state.counters["heapKB"] = static_cast<double>(ws::bench::HeapInUse()) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const ws::content::Catalogue catalogue = ws::content::LoadCatalogue(ws::content::DefaultLevelsFolder());
    benchmark::RegisterBenchmark("MenuAtRest", MenuAtRest);
    benchmark::RegisterBenchmark("LongRunHeap", LongRunHeap)->Iterations(20000);
    benchmark::RegisterBenchmark("BigBoardWhileSliding", BigBoardWhileSliding)->Iterations(3000);
    benchmark::RegisterBenchmark("BigBoardAtRest", BigBoardAtRest)->Iterations(3000);
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        if (!catalogue.levels[i]) continue;
        const int id = static_cast<int>(i);
        const std::string level = "/level" + std::to_string(id + 1);
        benchmark::RegisterBenchmark(("LevelAtRest" + level).c_str(), LevelAtRest, id);
        benchmark::RegisterBenchmark(("LevelWhileSliding" + level).c_str(), LevelWhileSliding, id);
        benchmark::RegisterBenchmark(("LevelEnd" + level).c_str(), LevelEnd, id, catalogue.data[i])->Iterations(6000);
        benchmark::RegisterBenchmark(("LevelLoad" + level).c_str(), LevelLoad, id, catalogue.files[i]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
