/*
 * Rounds the canvas's CSS size to whole points and holds requested captures until a frame has been
 * drawn.
 */
#include "platform/web/WebScreen.h"

#include <cmath>
#include <utility>

#include "platform/Renderer.h"
#include "platform/web/WebDisplay.h"

namespace ws {

int WebScreen::width() const { return static_cast<int>(std::lround(display_.cssWidth())); }
int WebScreen::height() const { return static_cast<int>(std::lround(display_.cssHeight())); }

void WebScreen::FrameDrawn(Engine& engine) {
    // The list is emptied before drawing, so a capture requested meanwhile waits for the next
    // frame.
    for (const Capture& c : std::exchange(pending_, {})) renderer_.WritePng(engine, c.path, width() * c.scale, height() * c.scale);
}

}  // namespace ws
