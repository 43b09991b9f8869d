// How long the headless game takes per frame: at rest on the menu, and while a level's units slide.
#include <benchmark/benchmark.h>

#include "app/HeadlessGame.h"
#include "flow/LevelLoader.h"
#include "platform/Input.h"

namespace {

void MenuAtRest(benchmark::State& state) {
    ws::app::HeadlessGame game({});
    game.Frames(10);
    for (auto _ : state) game.Frames(1);
}
BENCHMARK(MenuAtRest);

// Level 8, the largest board, swiped back and forth so that something is always moving.
void LevelWhileSliding(benchmark::State& state) {
    ws::app::HeadlessGame game({});
    game.Frames(2);
    ws::LevelLoader::LoadLevelByID.Raise(7);
    game.Frames(300);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 240 == 0) game.TapKey(frame % 480 == 1 ? ws::Key::D : ws::Key::A);
        game.Frames(1);
    }
}
BENCHMARK(LevelWhileSliding);

void LevelLoad(benchmark::State& state) {
    ws::app::HeadlessGame game({});
    game.Frames(2);
    for (auto _ : state) {
        ws::LevelLoader::LoadLevelByID.Raise(7);
        game.Frames(2);
    }
}
BENCHMARK(LevelLoad);

}  // namespace
