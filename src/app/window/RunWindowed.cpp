// The windowed run: the game in a window, played by the player or by a script.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/AdOverlay.h"
#include "app/Commands.h"
#include "app/GameScene.h"
#include "app/LevelsFolder.h"
#include "app/Script.h"
#include "app/window/WindowLoop.h"
#include "app/window/WindowScript.h"
#include "app/window/WindowServices.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sqlite/SavePath.h"
#include "platform/sqlite/SqliteStore.h"

namespace ws::app {

namespace {

// Prints its own message on failure, so the caller only has to return.
bool ReadScript(const std::string& file, Script& script) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "warpslide: cannot read the script %s\n", file.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseScript(text.str(), file, script, error)) {
        std::fprintf(stderr, "warpslide: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunWindowed(const PlayOptions& options) {
    Script script;
    if (!options.script.empty() && !ReadScript(options.script, script)) return 1;

    std::string levels, error;
    // Nothing to play is told before a window opens.
    content::Catalogue catalogue;
    // The order counts: when no folder is chosen, the || stops before LoadCatalogue. Otherwise the
    // assignment inside the call fills catalogue, which is kept and moved into the scene below.
    if (!ChooseLevelsFolder(options.levels, levels, error) || !CatalogueIsPlayable(catalogue = content::LoadCatalogue(levels), levels, error)) {
        std::fprintf(stderr, "warpslide: %s\n", error.c_str());
        return 1;
    }
    EngineServices services;
    WindowBackends backends;
    if (!MakeWindowServices(options, services, backends, error)) {
        std::fprintf(stderr, "no display: try `warpslide run --headless` or run under xvfb-run\n");
        return 1;
    }
    // The engine takes over what services owns. backends holds only plain pointers to those same
    // objects, so it is good for as long as engine lives.
    Engine engine({.seed = options.seed, .echoLog = true}, std::move(services));
    backends.input->Attach(engine);
    // The engine starts on a MemoryStore and HeadlessAudio; their replacements need its log, so
    // they can come only now.
    engine.UseStore(OpenSaveStore(options.save.empty() ? DefaultSavePath() : options.save, engine.log()));
    UseWindowSound(options, engine);
    BuildGameScene(engine, std::move(catalogue));
    AdOverlay::Create(engine, *backends.ads);

    WindowLoop loop(engine, backends, options.frameTime);
    if (!script.lines.empty() && !PlayWindowScript(script, options.script, loop, error)) {
        std::fprintf(stderr, "warpslide: %s\n", error.c_str());
        return 1;
    }
    // After a script without quit the window stays open for play. If the script closed it, the
    // first call returns false at once.
    while (loop.Frame()) {
    }
    return 0;
}

}  // namespace ws::app
