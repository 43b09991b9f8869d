// Hints: how long the solver takes to answer from a board in play, on every shipped level after every
// swipe of its star route (the goal: 50 ms at most), and how long the frames take while it searches on
// its own thread (the goal: no frame slower than one of 60 a second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "GameBench.h"
#include "app/HeadlessGame.h"
#include "content/Catalogue.h"
#include "core/Channel.h"
#include "flow/LevelLoader.h"
#include "solver/Hint.h"
#include "ui/HintShower.h"

namespace {

using namespace ws;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One level: each iteration asks for a hint from the start and after every swipe of the star route;
// `worst ms` is the slowest answer of them all.
void BM_HintAnswer(benchmark::State& state, std::shared_ptr<const content::LevelData> level, std::string route) {
    double worst = 0.0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < route.size(); ++k) {
            const auto started = Clock::now();
            benchmark::DoNotOptimize(solver::Advise(*level, route.substr(0, k)));
            worst = std::max(worst, Milliseconds(Clock::now() - started));
        }
    }
    state.counters["worst ms"] = worst;
    state.counters["answers"] = static_cast<double>(route.size());
}

// The frames of the game while the hardest level's hint is searched on the worker thread, again and
// again: `worst frame ms` against the 16.7 ms of a frame at 60 a second.
void BM_FramesWhileSearching(benchmark::State& state, int levelID) {
    ClassWideState::ResetAll();
    {
        app::HeadlessGame game({});
        game.Frames(2);
        bench::LoadAndSettle(game, levelID);
        HintShower& hints = *HintShower::instance.get();
        hints.answerAtOnce = false;
        double worst = 0.0;
        int searches = 0;
        for (auto _ : state) {
            if (!hints.asking) {
                hints.Clear();
                if (hints.ShowHint()) ++searches;
            }
            const auto started = Clock::now();
            game.Frames(1);
            worst = std::max(worst, Milliseconds(Clock::now() - started));
        }
        state.counters["worst frame ms"] = worst;
        state.counters["searches"] = searches;
    }
    ClassWideState::ResetAll();
}

void RegisterAll() {
    const content::Catalogue catalogue = content::LoadCatalogue(content::DefaultLevelsFolder());
    int hardest = 0;
    uint64_t most = 0;
    for (std::size_t id = 0; id < catalogue.data.size(); ++id) {
        const auto& data = catalogue.data[id];
        solver::Board board;
        std::string error;
        if (!data || !solver::MakeBoard(*data, board, error)) continue;
        const solver::Solution s = solver::Solve(board);
        if (!s.star.found) continue;
        if (s.states > most) {
            most = s.states;
            hardest = static_cast<int>(id);
        }
        const std::string name = "BM_HintAnswer/" + std::filesystem::path(catalogue.files[id]).stem().string();
        benchmark::RegisterBenchmark(name.c_str(), BM_HintAnswer, data, s.star.keys)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_FramesWhileSearching", BM_FramesWhileSearching, hardest)->Iterations(20000)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
