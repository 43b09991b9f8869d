// The cost of a frame's trigger pass as the board fills: pieces (trigger boxes) scattered over a 64 x 64
// board, one unit body for every eight pieces sliding across it. The time per box should stay flat.
#include <benchmark/benchmark.h>

#include <vector>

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
            box.isTrigger = true;
            box.size = ws::Vec3(0.5f);
        }
        for (int i = 0; i < std::max(1, pieces / 8); ++i) {
            auto& unit = engine.CreateObject("Unit");
            unit.SetPosition({static_cast<float>(random.Range(0, kBoard)), 0.0f, static_cast<float>(random.Range(0, kBoard))});
            unit.AddComponent<ws::BoxCollider>().size = ws::Vec3(0.9f);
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

void TriggerPass(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    Board board(pieces);
    for (int i = 0; i < 60; ++i) {
        board.Slide();
        board.engine.Step();
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        board.Slide();
        const uint64_t before = ws::bench::AllocationCount();
        board.engine.Step();
        allocations += ws::bench::AllocationCount() - before;
    }
    const auto boxes = static_cast<double>(pieces + static_cast<int>(board.units.size()));
    state.counters["boxes"] = boxes;
    state.counters["perBox"] = benchmark::Counter(boxes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(TriggerPass)->Arg(16)->Arg(256)->Arg(1024);

}  // namespace
