// The windowed frame loop: one engine frame per display frame at the display's pace. Frames are
// measured on the monotonic clock and handed to the engine as they are; the engine runs the game's fixed
// logic steps they owe (a stall runs at most a quarter second of them). Vsync paces the frames when the driver gives it, and a sleep to
// the game's asked-for frame rate (60 when it asks none) holds otherwise. A minimised window draws
// nothing and waits for events instead of spinning. With a fixed frame time (scripts, benchmarks) every
// frame counts that much game time and the next one starts as soon as this one is drawn.
#pragma once

#include <chrono>

#include "app/window/WindowServices.h"

namespace ws::app {

class WindowLoop {
public:
    WindowLoop(Engine& engine, const WindowBackends& backends, float fixedFrameTime = 0.0f);
    // One frame; false once the window has been closed.
    bool Frame();
    bool Frames(int count);
    bool Seconds(double seconds);  // of game time

    Engine& engine() { return engine_; }
    const WindowBackends& backends() const { return backends_; }

private:
    using Clock = std::chrono::steady_clock;
    Engine& engine_;
    WindowBackends backends_;
    float fixedFrameTime_;
    Clock::time_point last_;
};

}  // namespace ws::app
