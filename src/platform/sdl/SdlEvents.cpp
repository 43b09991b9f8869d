/*
 * Builds zeroed SDL events, fills in the fields SdlInput::Handle reads and pushes them into SDL's
 * queue, where the next Poll finds them. Pointer positions come in reference coordinates and leave
 * as window points counted from the top, the inverse of what SdlInput::FromWindow does. Nothing
 * here waits for an event to be handled.
 */
#include "platform/sdl/SdlEvents.h"

#include <SDL.h>

#include <cmath>

#include "platform/Ui.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"

namespace ws {

namespace {

// The fitted y counts from the bottom and SDL's from the top: in a window 600 high, 150 becomes
// 450.
Vec2 InWindow(const SdlDisplay& display, Vec2 reference) {
    const int h = display.windowHeight();
    const Vec2 p = ReferenceViewport::Fit(display.windowWidth(), h).ToPixels(reference);
    return {p.x, static_cast<float>(h) - p.y};
}

Uint32 WindowId() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

}  // namespace

void PushKey(Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = ScancodeFromKey(key);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
}

void PushMouseButton(const SdlDisplay& display, Vec2 reference, bool down) {
    const Vec2 p = InWindow(display, reference);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(std::lround(p.x));
    e.button.y = static_cast<Sint32>(std::lround(p.y));
    SDL_PushEvent(&e);
}

void PushMouseMotion(const SdlDisplay& display, Vec2 reference) {
    const Vec2 p = InWindow(display, reference);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    // SdlInput::Handle skips motion without the left button in this mask, so the move arrives as a
    // drag.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<Sint32>(std::lround(p.x));
    e.motion.y = static_cast<Sint32>(std::lround(p.y));
    SDL_PushEvent(&e);
}

void PushFinger(const SdlDisplay& display, int finger, Vec2 reference, FingerPhase phase) {
    const Vec2 p = InWindow(display, reference);
    SDL_Event e{};
    e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Motion ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // SDL gives touch positions as fractions of the window: x = 200 in a window 800 wide is sent
    // as 0.25.
    e.tfinger.x = p.x / static_cast<float>(display.windowWidth());
    e.tfinger.y = p.y / static_cast<float>(display.windowHeight());
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace ws
