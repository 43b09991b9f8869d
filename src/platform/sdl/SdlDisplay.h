// The window: an SDL2 window with an OpenGL 3.3 core context (multisampled where a GPU draws),
// resizable, high-DPI aware, with vsync when the driver gives it.
#pragma once

#include <string>
#include <vector>

#include "platform/Display.h"

struct SDL_Window;
union SDL_Event;

namespace ws {

class SdlDisplay final : public Display {
public:
    SdlDisplay() = default;
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    bool Open(const WindowSettings& settings, std::string& error) override;
    void Close() override;
    bool isOpen() const override { return window_ != nullptr; }
    int drawableWidth() const override;
    int drawableHeight() const override;
    void Present() override;
    std::vector<DisplayEvent> TakeEvents() override;

    // The input backend hands over the window's events as it polls them.
    void Handle(const SDL_Event& event);
    // Logical size in window points (what mouse positions are measured in).
    int windowWidth() const;
    int windowHeight() const;
    bool minimized() const { return minimized_; }
    bool vsync() const { return vsync_; }

private:
    bool MakeWindow(const std::string& title, int width, int height, unsigned flags, bool multisample);
    void DestroyWindow();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool minimized_ = false;
    bool vsync_ = false;
    bool videoStarted_ = false;
    std::vector<DisplayEvent> events_;
};

}  // namespace ws
