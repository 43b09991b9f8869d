// A window that is always there to draw into, for tests that watch what each drawn frame shows
// without a real display.
#pragma once

#include <string>
#include <vector>

#include "platform/Display.h"

namespace ws {

struct DrawableDisplay final : Display {
    bool Open(const WindowSettings&, std::string&) override { return true; }
    void Close() override {}
    bool isOpen() const override { return true; }
    int drawableWidth() const override { return 414; }
    int drawableHeight() const override { return 736; }
    void Present() override {}
    std::vector<DisplayEvent> TakeEvents() override { return {}; }
};

}  // namespace ws
