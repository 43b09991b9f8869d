// How long a headless frame takes and how many heap allocations it makes: at rest on the menu and on
// every shipped level, while a level's units slide (every measured frame has units moving), and a level
// load from reading its file to its first frames.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "GameBench.h"
#include "content/Catalogue.h"
#include "content/LevelFile.h"
#include "core/Channel.h"
#include "core/Types.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"

namespace {

using ws::app::HeadlessGame;
using ws::bench::AllocationMeter;

// Each benchmark plays a fresh game; class-wide channels start empty again.
struct FreshGame {
    FreshGame() { ws::ClassWideState::ResetAll(); }
    ~FreshGame() { ws::ClassWideState::ResetAll(); }
};

void MenuAtRest(benchmark::State& state) {
    FreshGame fresh;
    HeadlessGame game({});
    ws::bench::WarmUp(game);
    AllocationMeter meter;
    for (auto _ : state) meter.Frame(game);
    meter.Report(state);
}

void LevelAtRest(benchmark::State& state, int levelID) {
    FreshGame fresh;
    HeadlessGame game({});
    game.Frames(2);
    ws::bench::LoadAndSettle(game, levelID);
    ws::bench::WarmUp(game);
    AllocationMeter meter;
    for (auto _ : state) meter.Frame(game);
    meter.Report(state);
}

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
    AllocationMeter meter;
    for (auto _ : state) {
        if (!ws::bench::BoardMoving(game)) {
            state.PauseTiming();
            ws::bench::StartSlide(game, levelID, turn);
            state.ResumeTiming();
        }
        meter.Frame(game);
    }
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
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        if (!catalogue.levels[i]) continue;
        const int id = static_cast<int>(i);
        const std::string level = "/level" + std::to_string(id + 1);
        benchmark::RegisterBenchmark(("LevelAtRest" + level).c_str(), LevelAtRest, id);
        benchmark::RegisterBenchmark(("LevelWhileSliding" + level).c_str(), LevelWhileSliding, id);
        benchmark::RegisterBenchmark(("LevelLoad" + level).c_str(), LevelLoad, id, catalogue.files[i]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
