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

// Boards as the generator proposes them, `count` of them from seeds 1, 2, ... (skipping any it cannot make).
std::vector<solver::Board> ProposedBoards(int side, const solver::PieceSet& set, uint64_t firstSeed, std::size_t count) {
    std::vector<solver::Board> boards;
    for (uint64_t seed = firstSeed; boards.size() < count && seed < firstSeed + 200; ++seed) {
        std::mt19937_64 random(seed);
        const content::LevelData level = solver::ProposeBoard(side, side, set, random);
        solver::Board board;
        std::string error;
        if (solver::MakeBoard(level, board, error)) boards.push_back(std::move(board));
    }
    return boards;
}

// A crowded board whose reachable space runs to hundreds of thousands of states and holds no exit:
// the search sees all of it.
void BM_ExhaustLargeSpace(benchmark::State& state) {
    const solver::PieceSet set{.units = 5, .obstacles = 6, .stars = 3, .batteries = 0, .padPairs = 1, .switches = 1, .walls = 2};
    const std::vector<solver::Board> boards = ProposedBoards(7, set, static_cast<uint64_t>(state.range(0)), 1);
    if (boards.empty()) {
        state.SkipWithError("no board");
        return;
    }
    uint64_t states = 0;
    for (auto _ : state) states = solver::Solve(boards[0], {5'000'000}).states;
    Report(state, states);
}
BENCHMARK(BM_ExhaustLargeSpace)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Boards as the generator proposes them: 8 x 8, pads, switches and walls, batteries and stars. Each
// board is searched until its space is exhausted or 2 M states, three times over; a board's rate is
// its states over its fastest search. Min and median of the boards' rates, and the battery's
// states over the sum of those fastest times.
void BM_GeneratedBoards(benchmark::State& state) {
    const solver::PieceSet set{.units = 4, .obstacles = 8, .stars = 2, .batteries = 2, .padPairs = 2, .switches = 2, .walls = 3};
    const std::vector<solver::Board> boards = ProposedBoards(8, set, 1, 24);
    std::vector<double> fastest(boards.size(), 1e30);
    std::vector<uint64_t> states(boards.size(), 0);
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < boards.size(); ++i) {
                const auto start = std::chrono::steady_clock::now();
                states[i] = solver::Solve(boards[i], {2'000'000}).states;
                fastest[i] = std::min(fastest[i], std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }
    std::vector<double> rates;
    double seconds = 0.0, total = 0.0;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        rates.push_back(static_cast<double>(states[i]) / std::max(fastest[i], 1e-9));
        seconds += fastest[i];
        total += static_cast<double>(states[i]);
    }
    std::sort(rates.begin(), rates.end());
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["min_states/s"] = rates.empty() ? 0.0 : rates.front();
    state.counters["median_states/s"] = rates.empty() ? 0.0 : rates[rates.size() / 2];
    state.counters["states/s"] = seconds > 0 ? total / seconds : 0.0;
}
BENCHMARK(BM_GeneratedBoards)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
