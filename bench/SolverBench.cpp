// The solver's speed: every shipped level proven (with and without the star), the states per second
// of a search through a large space on one core, and a battery of generated 8 x 8 boards with pads,
// switches and walls (the catalogue's boards hide what those cost), each board's rate on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "content/Catalogue.h"
#include "solver/Propose.h"
#include "solver/Search.h"

namespace {

using namespace ws;

void Report(benchmark::State& state, uint64_t states) {
    state.counters["states"] = static_cast<double>(states);
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsIterationInvariantRate);
}

// The whole catalogue, each level searched until both routes are found or its space is exhausted.
void BM_ProveCatalogue(benchmark::State& state) {
    const content::Catalogue catalogue = content::LoadCatalogue(content::DefaultLevelsFolder());
    std::vector<solver::Board> boards;
    for (const auto& data : catalogue.data) {
        solver::Board board;
        std::string error;
        if (data && solver::MakeBoard(*data, board, error)) boards.push_back(std::move(board));
    }
    uint64_t states = 0;
    for (auto _ : state) {
        states = 0;
        for (const solver::Board& board : boards) states += solver::Solve(board).states;
    }
    state.counters["levels"] = static_cast<double>(boards.size());
    Report(state, states);
}
BENCHMARK(BM_ProveCatalogue)->Unit(benchmark::kMillisecond);

// A crowded board whose reachable space runs to hundreds of thousands of states and holds no exit:
// the search sees all of it.
void BM_ExhaustLargeSpace(benchmark::State& state) {
    std::mt19937_64 random(static_cast<uint64_t>(state.range(0)));
    solver::PieceSet set;
    set.units = 5;
    set.obstacles = 6;
    set.stars = 3;
    set.batteries = 0;
    set.padPairs = 1;
    set.switches = 1;
    set.walls = 2;
    const content::LevelData level = solver::ProposeBoard(7, 7, set, random);
    solver::Board board;
    std::string error;
    if (!solver::MakeBoard(level, board, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    uint64_t states = 0;
    for (auto _ : state) states = solver::Solve(board, {5'000'000}).states;
    Report(state, states);
}
BENCHMARK(BM_ExhaustLargeSpace)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Boards as the generator proposes them: 8 x 8, pads, switches and walls, batteries and stars. Each
// board is searched until its space is exhausted or 2 M states; min and median of the boards' rates,
// and the battery's states over its whole time.
void BM_GeneratedBoards(benchmark::State& state) {
    std::vector<solver::Board> boards;
    for (uint64_t seed = 1; boards.size() < 24 && seed < 200; ++seed) {
        std::mt19937_64 random(seed);
        solver::PieceSet set;
        set.units = 4;
        set.obstacles = 8;
        set.stars = 2;
        set.batteries = 2;
        set.padPairs = 2;
        set.switches = 2;
        set.walls = 3;
        const content::LevelData level = solver::ProposeBoard(8, 8, set, random);
        solver::Board board;
        std::string error;
        if (solver::MakeBoard(level, board, error)) boards.push_back(std::move(board));
    }
    std::vector<double> rates;
    uint64_t states = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        for (const solver::Board& board : boards) {
            const auto start = std::chrono::steady_clock::now();
            const uint64_t n = solver::Solve(board, {2'000'000}).states;
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            states += n;
            seconds += s;
            if (s > 0) rates.push_back(static_cast<double>(n) / s);
        }
    }
    std::sort(rates.begin(), rates.end());
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["min_states/s"] = rates.empty() ? 0.0 : rates.front();
    state.counters["median_states/s"] = rates.empty() ? 0.0 : rates[rates.size() / 2];
    state.counters["states/s"] = seconds > 0 ? static_cast<double>(states) / seconds : 0.0;
}
BENCHMARK(BM_GeneratedBoards)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
