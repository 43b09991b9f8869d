// A script played on the real window: every key, touch, swipe, click and tap is pushed into SDL's event
// queue and reaches the game through the same input backend and touch routing as a player's; clicks by
// path tap the middle of the control. `screenshot FILE` writes the framebuffer at 1x, `quit` closes.
#pragma once

#include <string>

#include "app/Script.h"
#include "app/window/WindowLoop.h"

namespace ws::app {

// False with `error` set (naming the line) when a line cannot be carried out.
bool PlayWindowScript(const Script& script, const std::string& name, WindowLoop& loop, std::string& error);

}  // namespace ws::app
