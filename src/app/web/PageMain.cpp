// The game on a web page: the same engine, game and scene as the window, on the page's backends (a
// WebGL 2 canvas, the browser's touch, mouse and key events, localStorage, emscripten's OpenAL and
// pre-rendered music), one engine step per animation frame. The simulated ads run on the frame loop,
// since the page has no threads. Levels and fonts come from the page's data file, mounted at /data.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/AdOverlay.h"
#include "app/GameScene.h"
#include "app/LevelsFolder.h"
#include "platform/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/MemoryStore.h"
#include "platform/headless/SimulatedAdService.h"
#include "ui/HintShower.h"
#include "platform/openal/OpenAlAudio.h"
#include "platform/web/LocalStorageStore.h"
#include "platform/web/WebDisplay.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebScreen.h"

namespace {

constexpr const char* kLevels = "/data/levels";
constexpr const char* kFonts = "/data/fonts";
constexpr float kLongestFrame = 0.1f;  // as in the window: a stall counts as 0.1 s of game time

struct Page {
    std::unique_ptr<ws::Engine> engine;
    ws::WebDisplay* display = nullptr;
    ws::SimulatedAdService* ads = nullptr;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

// The page's cap on the drawing's pixel ratio (index.html sets it; ?ratio=N overrides it).
EM_JS(double, PageMaxPixelRatio, (), { return Module.maxPixelRatio || 2; });
EM_JS(void, PageFirstFrame, (), {
    Module.firstFrameAt = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, PageFailed, (const char* message), {
    if (Module.onFailure) Module.onFailure(UTF8ToString(message));
});
// What a test or a benchmark reads of the page: the game's own time, and the last frames' costs.
EM_JS(void, PageFrameDone, (double gameTime, double ms), {
    Module.gameTime = gameTime;
    const times = Module.frameTimes || (Module.frameTimes = []);
    times.push(ms);
    if (times.length > 600) times.shift();
});

void Frame(void* data) {
    Page& page = *static_cast<Page*>(data);
    const auto start = std::chrono::steady_clock::now();
    const float measured = std::chrono::duration<float>(start - page.last).count();
    page.last = start;
    page.display->FitCanvas();
    page.ads->Pump();
    page.engine->Step(std::clamp(measured, 0.0f, kLongestFrame));
    if (page.engine->frameCount() == 1) {
        page.engine->log().Info("First frame drawn");
        PageFirstFrame();
    }
    PageFrameDone(page.engine->time(), std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

int main() {
    using namespace ws;
    auto* page = new Page;  // lives as long as the page
    auto display = std::make_unique<WebDisplay>("#canvas", PageMaxPixelRatio());
    std::string error;
    if (!display->Open({}, error)) {
        std::fprintf(stderr, "warpslide: %s\n", error.c_str());
        PageFailed(error.c_str());
        return 1;
    }
    auto renderer = CreateGlRenderer({.gles = true, .fontFolder = kFonts});
    auto input = std::make_unique<WebInput>(*display);
    auto ads = std::make_unique<SimulatedAdService>(
        SimulatedAdService::Settings{.loadDelaySeconds = 2.0, .fillRate = 0.9, .seed = 1, .autoWatch = false, .onFrameLoop = true});
    page->display = display.get();
    page->ads = ads.get();
    WebInput* inputPtr = input.get();
    SimulatedAdService* adsPtr = ads.get();

    EngineServices services;
    services.screen = std::make_unique<WebScreen>(*display, *renderer);
    services.input = std::move(input);
    services.display = std::move(display);
    services.renderer = std::move(renderer);
    services.ads = std::move(ads);
    services.audio = std::make_unique<HeadlessAudio>();  // replaced once the log is up
    services.store = std::make_unique<MemoryStore>();
    services.clock = std::make_unique<MonotonicClock>();
    page->engine = std::make_unique<Engine>(EngineOptions{.seed = 1, .echoLog = true}, std::move(services));
    Engine& engine = *page->engine;
    inputPtr->Attach(engine);
    engine.UseStore(std::make_unique<LocalStorageStore>(engine.log()));
    engine.UseAudio(OpenAudio({.enabled = true}, engine.log()));

    const std::string levels = kLevels;
    content::Catalogue catalogue = content::LoadCatalogue(levels);
    if (!app::CatalogueIsPlayable(catalogue, levels, error)) {
        std::fprintf(stderr, "warpslide: %s\n", error.c_str());
        PageFailed(error.c_str());
        return 1;
    }
    app::BuildGameScene(engine, std::move(catalogue));
    // No thread to search on: a hint is searched within the frame that asks (a few milliseconds on the
    // shipped levels, see bench_hints).
    if (HintShower* hints = HintShower::instance.get()) hints->answerAtOnce = true;
    app::AdOverlay::Create(engine, *adsPtr);
    emscripten_set_main_loop_arg(Frame, page, 0, false);  // the browser's animation frames pace it
    return 0;
}
