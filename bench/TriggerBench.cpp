// A bare engine's frame (the trigger pass and little else) as the board fills: pieces (trigger boxes)
// scattered over a 64 x 64 board, one unit body for every eight pieces sliding across it. Each frame is
// timed on its own: min and median in microseconds, and how that grows with the boxes. The game's real
// frame on a big board is bench_frames' BigBoardWhileSliding; TriggerPassInLanes is the pass alone on
// that board's boxes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "GameBench.h"

#include "AllocationCounter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Trigger.h"
#include "platform/headless/HeadlessServices.h"

namespace {

constexpr int kBoard = 64;

struct Board {
    ws::Engine engine{ws::EngineOptions{.echoLog = false}, ws::HeadlessServices()};
    std::vector<ws::GameObject*> units;

    explicit Board(int pieces) {
        ws::Random random(7);
        for (int i = 0; i < pieces; ++i) {
            auto& piece = engine.CreateObject("Piece");
            piece.SetPosition({static_cast<float>(random.Range(0, kBoard)), 0.0f, static_cast<float>(random.Range(0, kBoard))});
            auto& box = piece.AddComponent<ws::BoxCollider>();
            box.SetTrigger(true).SetSize(ws::Vec3(0.5f));
        }
        for (int i = 0; i < std::max(1, pieces / 8); ++i) {
            auto& unit = engine.CreateObject("Unit");
            unit.SetPosition({static_cast<float>(random.Range(0, kBoard)), 0.0f, static_cast<float>(random.Range(0, kBoard))});
            unit.AddComponent<ws::BoxCollider>().SetSize(ws::Vec3(0.9f));
            units.push_back(&unit);
        }
    }

    // Every unit moves an eighth of a cell along x, and starts again at the left edge past the right one.
    void Slide() {
        for (ws::GameObject* unit : units) {
            ws::Vec3 p = unit->position();
            p.x += 0.125f;
            if (p.x >= kBoard)
                unit->SetPosition({0.0f, p.y, p.z}, ws::Motion::Jump);
            else
                unit->SetPosition(p);
        }
    }
};

// Warms the board up, then times each step after a slide, and counts what the steps allocate.
template <class SlidingBoard>
void TimeSlidingSteps(benchmark::State& state, SlidingBoard& board) {
    for (int i = 0; i < 60; ++i) {
        board.Slide();
        board.engine.Step();
    }
    uint64_t allocations = 0;
    std::vector<double> us;
    for (auto _ : state) {
        board.Slide();
        const uint64_t before = ws::bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        board.engine.Step();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        allocations += ws::bench::AllocationCount() - before;
    }
    const ws::bench::Spread spread = ws::bench::SpreadOf(us);
    state.counters["min_us"] = spread.min;
    state.counters["median_us"] = spread.median;
    state.counters["p99_us"] = spread.p99;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void TriggerPass(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    Board board(pieces);
    TimeSlidingSteps(state, board);
    state.counters["boxes"] = pieces + static_cast<int>(board.units.size());
}
BENCHMARK(TriggerPass)->Arg(16)->Arg(256)->Arg(1024);

// The big board's own boxes for the pass alone: 1,024 unit bodies on one board object, their boxes
// keeping their size as the game's do, 32 a row on the even rows, and the 128 stars' trigger boxes on
// the odd rows (the obstacles carry no box). Every unit slides a tenth of a cell a frame along its row,
// 32 cells one way and then back, as the game's swipes left and right do: the frame the game spends
// on the pass while all slide, without the tweens that move them.
struct LaneBoard {
    ws::Engine engine{ws::EngineOptions{.echoLog = false}, ws::HeadlessServices()};
    std::vector<ws::GameObject*> units;
    int frame = 0;

    LaneBoard() {
        ws::GameObject& board = engine.CreateObject("Board");
        for (int y = 1; y < kBoard; y += 2) {
            for (int x = 2; x < kBoard; x += 16) {
                auto& star = engine.CreateObject("Star", &board);
                star.SetLocalPosition({static_cast<float>(x), 0.0f, static_cast<float>(y)});
                star.AddComponent<ws::BoxCollider>().SetTrigger(true).SetSize(ws::Vec3(0.5f));
            }
        }
        for (int y = 0; y < kBoard; y += 2) {
            for (int x = 0; x < kBoard / 2; ++x) {
                auto& unit = engine.CreateObject("Unit", &board);
                unit.SetLocalPosition({static_cast<float>(x), 0.0f, static_cast<float>(y)});
                unit.AddComponent<ws::BoxCollider>().SetSize(ws::Vec3(0.8f)).SetKeepsSize(true);
                units.push_back(&unit);
            }
        }
    }

    void Slide() {
        const float step = (frame++ / 320) % 2 == 0 ? 0.1f : -0.1f;
        for (ws::GameObject* unit : units) unit->SetLocalPosition(unit->localPosition() + ws::Vec3(step, 0.0f, 0.0f));
    }
};

void TriggerPassInLanes(benchmark::State& state) {
    LaneBoard board;
    TimeSlidingSteps(state, board);
    state.counters["boxes"] = static_cast<double>(board.units.size()) + 128.0;
}
BENCHMARK(TriggerPassInLanes)->Iterations(3000);

}  // namespace
