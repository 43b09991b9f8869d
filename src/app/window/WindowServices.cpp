#include "app/window/WindowServices.h"

#include <filesystem>
#include <memory>

#include "platform/UserFolders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/MemoryStore.h"
#include "platform/headless/SimulatedAdService.h"
#include "platform/openal/DeferredAudio.h"
#include "platform/openal/OpenAlAudio.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlScreen.h"

namespace ws::app {

bool MakeWindowServices(const PlayOptions& options, EngineServices& services, WindowBackends& backends, std::string& error) {
    auto display = std::make_unique<SdlDisplay>();
    const WindowSettings window{.width = options.width, .height = options.height, .fullscreen = options.fullscreen, .vsync = options.frameTime <= 0.0f};
    if (!display->Open(window, error)) return false;
    // The linked shader programs are kept, so that later starts skip the driver's compiler.
    const std::filesystem::path cache = GameCacheFolder();
    auto renderer = CreateGlRenderer({.programFolder = cache.empty() ? "" : (cache / "programs").string()});
    renderer->SetDebugGrid(options.debugGrid);
    auto input = std::make_unique<SdlInput>(*display);
    // The overlay shows each ad and earns or closes it, so the service's simulated viewer stays away.
    auto ads = std::make_unique<SimulatedAdService>(SimulatedAdService::Settings{
        .loadDelaySeconds = options.adDelay, .fillRate = options.adFillRate, .seed = options.seed, .autoWatch = false});
    backends = {display.get(), input.get(), renderer.get(), ads.get()};

    services.screen = std::make_unique<SdlScreen>(*display, *renderer);
    services.input = std::move(input);
    services.display = std::move(display);
    services.renderer = std::move(renderer);
    services.ads = std::move(ads);
    services.audio = std::make_unique<HeadlessAudio>();  // the sound device and the save file replace
    services.store = std::make_unique<MemoryStore>();    // these once the log is up (UseWindowSound)
    services.clock = std::make_unique<MonotonicClock>();
    return true;
}

void UseWindowSound(const PlayOptions& options, Engine& engine) {
    if (options.noSound) engine.UseAudio(OpenAudio({.enabled = false}, engine.log()));
    else engine.UseAudio(std::make_unique<DeferredAudio>(AudioSettings{}, engine.log()));
}

}  // namespace ws::app
