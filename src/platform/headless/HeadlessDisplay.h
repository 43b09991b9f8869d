// No window: opens nothing, has nothing to draw into, presents nothing. A test may raise the window
// events a real display would report.
#pragma once

#include <utility>

#include "platform/Display.h"

namespace ws {

class HeadlessDisplay final : public Display {
public:
    bool Open(const WindowSettings&, std::string&) override { return true; }
    void Close() override {}
    bool isOpen() const override { return false; }
    int drawableWidth() const override { return 0; }
    int drawableHeight() const override { return 0; }
    void Present() override {}
    std::vector<DisplayEvent> TakeEvents() override { return std::exchange(events_, {}); }

    void Raise(DisplayEvent e) { events_.push_back(e); }

private:
    std::vector<DisplayEvent> events_;
};

}  // namespace ws
