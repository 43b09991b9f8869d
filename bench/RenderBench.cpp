// How long the GL renderer takes to draw a frame at 414 x 736 on the largest level while its units
// slide (every measured frame has units moving), and on the menu at rest: the median and the 99th
// percentile of the draws, each timed to glFinish. WS_PICTURES=FOLDER writes the frames it draws there. Run under Xvfb or SDL's offscreen driver; on this
// project's machines that is Mesa's software rasteriser.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameBench.h"
#include "content/Catalogue.h"
#include "core/Channel.h"
#include "platform/gl/GlRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

// One hidden window and context for the whole program.
bool MakeContext() {
    static bool made = [] {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_Window* window = SDL_CreateWindow("warpslide bench", 0, 0, 414, 736, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return window && SDL_GL_CreateContext(window);
    }();
    return made;
}

// The level of the catalogue with the most cells.
int LargestLevel(const ws::app::HeadlessGame& game) {
    int best = 0, cells = -1;
    const auto& data = game.catalogue().data;
    for (int i = 0; i < static_cast<int>(data.size()); ++i)
        if (data[i] && data[i]->width * data[i]->height > cells) {
            cells = data[i]->width * data[i]->height;
            best = i;
        }
    return best;
}

void Report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// Times the draw only (the game's frame is not counted).
double Draw(ws::Renderer& renderer, ws::app::HeadlessGame& game) {
    const auto start = Clock::now();
    renderer.Render(game.engine(), 414, 736);
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh game and renderer on the context, or false with the benchmark skipped.
struct Scene {
    std::unique_ptr<ws::Renderer> renderer;
    std::unique_ptr<ws::app::HeadlessGame> game;
    std::vector<double> ms;

    bool Make(benchmark::State& state) {
        if (!MakeContext()) {
            state.SkipWithError("no GL context");
            return false;
        }
        ws::ClassWideState::ResetAll();
        renderer = ws::CreateGlRenderer();
        game = std::make_unique<ws::app::HeadlessGame>(ws::app::GameOptions{});
        return true;
    }
    void Warm() {
        for (int i = 0; i < 5; ++i) Draw(*renderer, *game);  // resources and font sizes are made once
    }
};

void LargestLevelWhileSliding(benchmark::State& state) {
    Scene s;
    if (!s.Make(state)) return;
    s.game->Frames(2);
    const int level = LargestLevel(*s.game);
    ws::bench::LoadAndSettle(*s.game, level);
    ws::bench::WarmUp(*s.game);
    s.Warm();
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (!ws::bench::BoardMoving(*s.game)) ws::bench::StartSlide(*s.game, level, turn);
        s.game->Frames(1);
        state.ResumeTiming();
        s.ms.push_back(Draw(*s.renderer, *s.game));
    }
    Report(state, s.ms);
    state.SetLabel(s.game->catalogue().files[static_cast<std::size_t>(level)]);
}

void MenuAtRest(benchmark::State& state) {
    Scene s;
    if (!s.Make(state)) return;
    ws::bench::WarmUp(*s.game);
    s.Warm();
    for (auto _ : state) {
        state.PauseTiming();
        s.game->Frames(1);
        state.ResumeTiming();
        s.ms.push_back(Draw(*s.renderer, *s.game));
    }
    Report(state, s.ms);
}

// The frames the benchmarks draw, as pictures to look at beside the figures: the menu, and the largest
// level at rest and mid-slide.
bool WritePictures(const std::string& folder) {
    if (!MakeContext()) return false;
    auto renderer = ws::CreateGlRenderer();
    ws::app::HeadlessGame game(ws::app::GameOptions{});
    ws::bench::WarmUp(game);
    bool ok = renderer->WritePng(game.engine(), folder + "/menu.png", 414, 736);
    const int level = LargestLevel(game);
    ws::bench::LoadAndSettle(game, level);
    ok = renderer->WritePng(game.engine(), folder + "/largest.png", 414, 736) && ok;
    int turn = 0;
    while (!ws::bench::BoardMoving(game)) ws::bench::StartSlide(game, level, turn);
    game.Frames(6);
    return renderer->WritePng(game.engine(), folder + "/largest-sliding.png", 414, 736) && ok;
}

}  // namespace

BENCHMARK(LargestLevelWhileSliding)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(MenuAtRest)->Unit(benchmark::kMillisecond)->Iterations(300);

// WS_PICTURES=FOLDER: write the pictures there first.
int main(int argc, char** argv) {
    if (const char* folder = std::getenv("WS_PICTURES"); folder && *folder && !WritePictures(folder)) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
