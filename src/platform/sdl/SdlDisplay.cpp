/*
 * Opens an SDL window with an OpenGL context, reports its sizes, swaps its buffers, and turns
 * SDL's window events into the game's own. Open starts the video subsystem, refuses a driver
 * nobody can see, and makes the window through MakeWindow, sometimes twice; when one of these
 * steps fails, Close undoes what was started. Events passed to Handle collect in a queue until
 * TakeEvents empties it. Handle also tracks whether the window is minimized, and the drawable
 * sizes read as zero while it is.
 */
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

namespace ws {

namespace {

// SDL keeps these attributes for later windows, so the plain case writes zeros: a plain attempt
// after a multisampled one would otherwise ask for samples again.
void AskForContext(bool multisample) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

// The asked-for size, shrunk (keeping its shape) to fit a smaller screen.
void FitToScreen(int& width, int& height) {
    SDL_Rect usable;
    // Without usable bounds the asked-for size stands. The divisions below rely on Open having
    // raised both sides to at least 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // One factor serves both sides. For 1280x720 on a usable 1024x768, the width gives 0.76 and
    // the height about 1.01, so 0.76 wins and the window becomes 972x547. The 1.0 keeps a small
    // window from growing.
    const double shrink = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
    width = static_cast<int>(width * shrink);
    height = static_cast<int>(height * shrink);
}

// A screen a player can see: SDL falls back to drivers that draw nowhere ("offscreen", "dummy") when
// there is none, and those count only when asked for by name (SDL_VIDEODRIVER, as benchmarks do).
bool SeenDriver(std::string& error) {
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (chosen || !driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0)) return true;
    error = std::string("the only video driver is ") + driver;
    return false;
}

// Mesa's llvmpipe, softpipe or swrast: the context current now draws on the CPU.
bool SoftwareRasteriser() {
    using GetString = const unsigned char* (*)(unsigned int);
    // Needs a current context, which SDL_GL_CreateContext leaves behind. A missing function or
    // name counts as a GPU.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("swrast") != std::string::npos;
}

}  // namespace

SdlDisplay::~SdlDisplay() { Close(); }

bool SdlDisplay::Open(const WindowSettings& settings, std::string& error) {
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";  // and asking Wayland would only complain
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Set before the driver is checked, so that Close on that failure also shuts the subsystem
    // down.
    videoStarted_ = true;
    if (!SeenDriver(error)) {
        Close();
        return false;
    }
    int width = std::max(settings.width, 1), height = std::max(settings.height, 1);
    FitToScreen(width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A plain context first: on a software rasteriser multisampling nearly doubles the cost of a frame,
    // so it is kept only where a GPU draws; there the window is made again with it.
    if (!MakeWindow(settings.title, width, height, flags, false)) {
        // The message is read before Close, whose own SDL calls could replace it.
        error = SDL_GetError();
        Close();
        return false;
    }
    if (!SoftwareRasteriser()) {
        // The samples belong to the window's pixel format, fixed when it is created, so a new
        // context alone would not do. If the multisampled window fails, the plain one is made
        // again.
        DestroyWindow();
        if (!MakeWindow(settings.title, width, height, flags, true) && !MakeWindow(settings.title, width, height, flags, false)) {
            error = SDL_GetError();
            Close();
            return false;
        }
    }
    // True only when vsync was asked for and the driver accepted it; otherwise the interval is set
    // to 0 explicitly, not left at the driver's default.
    vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return true;
}

bool SdlDisplay::MakeWindow(const std::string& title, int width, int height, unsigned flags, bool multisample) {
    // Must precede SDL_CreateWindow, which reads the attributes when it picks the window's format.
    AskForContext(multisample);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (context_) return true;
    // A window without a context is not kept, since isOpen() looks only at the window.
    DestroyWindow();
    return false;
}

// The context goes before its window. Clearing both pointers makes a second call harmless and lets
// MakeWindow start afresh.
void SdlDisplay::DestroyWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void SdlDisplay::Close() {
    DestroyWindow();
    // The flag pairs one quit with one successful init, so calling Close again, as the destructor
    // does, does not release the subsystem twice.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
}

// Zero if either side is zero, as in drawableHeight, so the two are zero together and testing one
// is enough.
int SdlDisplay::drawableWidth() const {
    int w = 0, h = 0;
    if (window_ && !minimized_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w > 0 && h > 0 ? w : 0;
}

int SdlDisplay::drawableHeight() const {
    int w = 0, h = 0;
    if (window_ && !minimized_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w > 0 && h > 0 ? h : 0;
}

// Unlike the drawable size, this is not forced to zero while minimized.
int SdlDisplay::windowWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlDisplay::windowHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void SdlDisplay::Present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Hands over the events in order of arrival and leaves the queue empty, so each is delivered once.
std::vector<DisplayEvent> SdlDisplay::TakeEvents() { return std::exchange(events_, {}); }

void SdlDisplay::Handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        events_.push_back(DisplayEvent::Quit);
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        // SDL also sends SDL_QUIT when the last window is closed, so one click may queue Quit
        // twice.
        case SDL_WINDOWEVENT_CLOSE: events_.push_back(DisplayEvent::Quit); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: events_.push_back(DisplayEvent::Resized); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: events_.push_back(DisplayEvent::FocusGained); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: events_.push_back(DisplayEvent::FocusLost); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            events_.push_back(DisplayEvent::Minimized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Tested before the flag is cleared: showing or maximizing a window that was not
            // minimized queues no Restored.
            if (minimized_) events_.push_back(DisplayEvent::Restored);
            minimized_ = false;
            break;
        default: break;
    }
}

}  // namespace ws
