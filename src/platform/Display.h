// The display service: the window the game is drawn into. Open and close it, read the size of its
// drawable in pixels, present a drawn frame, and hear what happened to it (quit, resize, focus, minimise).
// The engine presents once per frame after the render step; the windowed run opens and closes it.
#pragma once

#include <string>
#include <vector>

namespace ws {

struct WindowSettings {
    std::string title = "warpslide";
    int width = 414;   // logical size; a high-DPI drawable has more pixels
    int height = 736;
    bool fullscreen = false;
    bool vsync = true;
};

enum class DisplayEvent { Quit, Resized, FocusGained, FocusLost, Minimized, Restored };

class Display {
public:
    virtual ~Display() = default;
    // False, with `error` set, when no window can be opened.
    virtual bool Open(const WindowSettings& settings, std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
    // Pixels of the drawable; 0 x 0 while minimised or closed, so nothing is drawn.
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    virtual void Present() = 0;
    // What happened to the window since the last call, in order.
    virtual std::vector<DisplayEvent> TakeEvents() = 0;
};

}  // namespace ws
