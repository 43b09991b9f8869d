/*
 * Drains SDL's event queue and turns what it finds into calls on the touch router. Each event goes
 * to the display first, then, once an engine is attached, keys are translated by scancode and
 * pointer positions are mapped into the reference frame. The mouse and the touches share the
 * router's Begin, Move and End calls and are told apart by finger number, which is kept from a
 * touch's first event to its release.
 */
#include "platform/sdl/SdlInput.h"

#include <array>
#include <utility>

#include "platform/Ui.h"
#include "platform/sdl/SdlDisplay.h"

namespace ws {

namespace {

// A phone's Back arrives as AC_BACK and means what Escape means; Escape comes first, so it is the key's scancode.
constexpr std::array<std::pair<SDL_Scancode, Key>, 24> kNamedKeys = {{
    {SDL_SCANCODE_SPACE, Key::Space},       {SDL_SCANCODE_RETURN, Key::Return},     {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_TAB, Key::Tab},           {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},       {SDL_SCANCODE_UP, Key::Up},             {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_MINUS, Key::Minus},       {SDL_SCANCODE_EQUALS, Key::Equals},     {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},     {SDL_SCANCODE_SLASH, Key::Slash},       {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift}, {SDL_SCANCODE_LCTRL, Key::LeftCtrl},    {SDL_SCANCODE_RCTRL, Key::RightCtrl},
    {SDL_SCANCODE_LALT, Key::LeftAlt},      {SDL_SCANCODE_RALT, Key::RightAlt},     {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},           {SDL_SCANCODE_DELETE, Key::Delete},     {SDL_SCANCODE_AC_BACK, Key::Escape},
}};

}  // namespace

// Letters, 1 to 9 and F1 to F12 are mapped by offset, so Key must list each of these runs without
// gaps in SDL's order: SDL_SCANCODE_C is two past A and gives Key::A + 2. Zero is tested alone
// because SDL places it after 9, not before 1.
Key KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
    if (code == SDL_SCANCODE_0) return Key::Num0;
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    for (const auto& [scancode, key] : kNamedKeys)
        if (scancode == code) return key;
    return Key::Unknown;
}

// Searches upward through KeyFromScancode instead of keeping a second table, so the two directions
// cannot drift apart. Where several scancodes give one key, the lowest wins; a key that no
// scancode gives ends as SDL_SCANCODE_UNKNOWN.
SDL_Scancode ScancodeFromKey(Key key) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        if (KeyFromScancode(static_cast<SDL_Scancode>(code)) == key) return static_cast<SDL_Scancode>(code);
    return SDL_SCANCODE_UNKNOWN;
}

void SdlInput::Poll(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, input);
}

Vec2 SdlInput::FromWindow(float x, float y) const {
    // Window points count from the top; the fit counts from the bottom, as the reference frame does.
    const int h = display_.windowHeight();
    return ReferenceViewport::Fit(display_.windowWidth(), h).ToReference({x, static_cast<float>(h) - y});
}

// Gives a touch a small number on first sight and the same one until its release. Counting starts
// at 1, so a touch never shares kMouseFinger's 0. Numbers are not reused: if SDL id 7 was finger 1
// and is lifted, its next press is finger 2 or later.
int SdlInput::FingerOf(SDL_FingerID id) {
    auto [it, added] = fingers_.try_emplace(id, nextFinger_);
    if (added) ++nextFinger_;
    return it->second;
}

void SdlInput::Handle(const SDL_Event& e, Input& input) {
    // The display sees the event even while no engine is attached; only the input handling below
    // depends on one.
    display_.Handle(e);
    if (!engine_) return;
    Engine& engine = *engine_;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;  // a held key went down once
            if (const Key key = KeyFromScancode(e.key.keysym.scancode); key != Key::Unknown)
                router_.Key(engine, input, key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                router_.Begin(engine, input, kMouseFinger, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                router_.Move(input, kMouseFinger, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                router_.End(engine, input, kMouseFinger, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Touch positions arrive as fractions of the window, so they are scaled to window
            // points before the mapping: 0.25 in a window 800 wide is x = 200.
            const Vec2 p = FromWindow(e.tfinger.x * static_cast<float>(display_.windowWidth()), e.tfinger.y * static_cast<float>(display_.windowHeight()));
            const int finger = FingerOf(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) router_.Begin(engine, input, finger, p);
            else if (e.type == SDL_FINGERMOTION) router_.Move(input, finger, p);
            else {
                router_.End(engine, input, finger, p);
                // Forgotten only after End has used the number, so a later touch with the same SDL
                // id counts as a new finger.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A button held while the window lost focus never reports its release here.
                router_.Cancel(input, kMouseFinger);
            }
            break;
        default: break;
    }
}

}  // namespace ws
