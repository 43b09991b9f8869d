/*
 * Runs the engine one frame at a time and paces those frames. Frame does the work, while Frames
 * and Seconds repeat it by count or by game time and stop early once it returns false. The start
 * of the previous frame is kept between calls, so the measured time covers the sleep too.
 */
#include "app/window/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "platform/Renderer.h"
#include "platform/sdl/SdlDisplay.h"

namespace ws::app {

WindowLoop::WindowLoop(Engine& engine, const WindowBackends& backends, float fixedFrameTime)
    : engine_(engine), backends_(backends), fixedFrameTime_(fixedFrameTime), last_(Clock::now() - std::chrono::milliseconds(16)) {}

bool WindowLoop::Frame() {
    if (engine_.quitRequested()) return false;
    // Given a null event, SDL leaves what it finds in the queue for the engine's input.
    if (backends_.display->minimized()) SDL_WaitEventTimeout(nullptr, 100);
    const Clock::time_point start = Clock::now();
    const float measured = std::chrono::duration<float>(start - last_).count();
    last_ = start;
    engine_.Step(fixedFrameTime_ > 0.0f ? fixedFrameTime_ : std::max(measured, 0.0f));
    if (engine_.frameCount() == 1) engine_.log().Info("First frame drawn");  // the start-up benchmark waits for it

    if (engine_.input().GetKeyDown(Key::F1) && backends_.renderer) backends_.renderer->SetDebugGrid(!backends_.renderer->debugGrid());

    if (fixedFrameTime_ > 0.0f) return !engine_.quitRequested();
    const int fps = engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : 60;
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
    return !engine_.quitRequested();
}

bool WindowLoop::Frames(int count) {
    for (int i = 0; i < count; ++i)
        if (!Frame()) return false;
    return true;
}

bool WindowLoop::Seconds(double seconds) {
    const double until = engine_.time() + seconds;
    // The margin absorbs rounding, so a sum just short of the target does not cost an extra frame.
    while (engine_.time() + 1e-9 < until)
        if (!Frame()) return false;
    return true;
}

}  // namespace ws::app
