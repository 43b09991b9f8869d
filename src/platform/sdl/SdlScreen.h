// The screen of a windowed run: its size is the window's logical size, and a capture asked for during a
// frame is drawn by the renderer at the multiplied size once that frame has been drawn.
#pragma once

#include <string>
#include <vector>

#include "platform/Screen.h"

namespace ws {

class Renderer;
class SdlDisplay;

class SdlScreen final : public ScreenBackend {
public:
    SdlScreen(SdlDisplay& display, Renderer& renderer) : display_(display), renderer_(renderer) {}
    int width() const override;
    int height() const override;
    void CaptureScreenshot(const std::string& path, int scale) override;
    void FrameDrawn(Engine& engine) override;

private:
    struct Capture {
        std::string path;
        int scale;
    };
    SdlDisplay& display_;
    Renderer& renderer_;
    std::vector<Capture> pending_;
};

}  // namespace ws
