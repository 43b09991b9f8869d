// The page's screen: its size is the canvas's size on the page, in points. A capture is drawn by the
// renderer at the multiplied size once the frame is drawn, into the page's in-memory files.
#pragma once

#include <string>
#include <vector>

#include "platform/Screen.h"

namespace ws {

class Renderer;
class WebDisplay;

class WebScreen final : public ScreenBackend {
public:
    WebScreen(WebDisplay& display, Renderer& renderer) : display_(display), renderer_(renderer) {}
    int width() const override;
    int height() const override;
    void CaptureScreenshot(const std::string& path, int scale) override { pending_.push_back({path, scale}); }
    void FrameDrawn(Engine& engine) override;

private:
    struct Capture {
        std::string path;
        int scale;
    };
    WebDisplay& display_;
    Renderer& renderer_;
    std::vector<Capture> pending_;
};

}  // namespace ws
