#include "platform/sdl/SdlScreen.h"

#include <utility>

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/sdl/SdlDisplay.h"

namespace ws {

int SdlScreen::width() const { return display_.windowWidth(); }
int SdlScreen::height() const { return display_.windowHeight(); }

void SdlScreen::CaptureScreenshot(const std::string& path, int scale) { pending_.push_back({path, scale}); }

void SdlScreen::FrameDrawn(Engine& engine) {
    for (const Capture& c : std::exchange(pending_, {})) {
        const int w = width() * c.scale, h = height() * c.scale;
        if (renderer_.WritePng(engine, c.path, w, h))
            engine.log().Info("Screenshot written: " + c.path + " (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    }
}

}  // namespace ws
