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
        // New only: a name taken in the meantime, even by a dangling link, is never written through.
        renderer_.WritePng(engine, c.path, width() * c.scale, height() * c.scale, Renderer::PictureFile::NewOnly);  // logs the file, or why not
    }
}

}  // namespace ws
