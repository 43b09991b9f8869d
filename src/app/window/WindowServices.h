// The backends of a windowed run, picked in one place: the SDL window and input, the GL renderer, the
// windowed screen, the simulated ads on their own thread, the device's clock, the sound.
#pragma once

#include <string>

#include "app/Commands.h"
#include "platform/Engine.h"

namespace ws {
class Renderer;
class SdlDisplay;
class SdlInput;
class SimulatedAdService;
}  // namespace ws

namespace ws::app {

// What the run loop and a script reach directly; the engine owns them all.
struct WindowBackends {
    SdlDisplay* display = nullptr;
    SdlInput* input = nullptr;
    Renderer* renderer = nullptr;
    SimulatedAdService* ads = nullptr;
};

// Opens the window and fills `services`; false with `error` set when no window can be opened.
bool MakeWindowServices(const PlayOptions& options, EngineServices& services, WindowBackends& backends, std::string& error);
// Sound through the device (OpenAL), or silently with --no-sound or without a device; before the scene
// is built, so the music starts with it. The device itself opens once the first frame is drawn.
void UseWindowSound(const PlayOptions& options, Engine& engine);

}  // namespace ws::app
