// The solver's speed: every shipped level proven (with and without the star), and the states per second
// of a search through a large space on one core.
#include <benchmark/benchmark.h>

#include <random>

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

}  // namespace
