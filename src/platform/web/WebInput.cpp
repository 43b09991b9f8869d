/*
 * Turns browser events into queued records and replays them to the touch router once a frame. The
 * callbacks only translate and queue: they hold no game state and call nothing in the engine. Poll
 * then maps positions to the reference frame and passes the records on in order, keeping some back
 * for the next frame when a touch has just begun. Attach must come before Poll for input to have
 * an effect, since without an engine the queue is thrown away.
 */
#include "platform/web/WebInput.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/Ui.h"
#include "platform/web/WebDisplay.h"

namespace ws {

namespace {

// Letters, digits and F1 to F12 are worked out in KeyFromCode, so only the other keys need a row.
// The array's size must change with its rows.
constexpr std::array<std::pair<const char*, Key>, 27> kNamedKeys = {{
    {"Space", Key::Space},          {"Enter", Key::Return},          {"Escape", Key::Escape},
    {"Tab", Key::Tab},              {"Backspace", Key::Backspace},   {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},     {"ArrowUp", Key::Up},            {"ArrowDown", Key::Down},
    {"Minus", Key::Minus},          {"Equal", Key::Equals},          {"Comma", Key::Comma},
    {"Period", Key::Period},        {"Slash", Key::Slash},           {"ShiftLeft", Key::LeftShift},
    {"ShiftRight", Key::RightShift}, {"ControlLeft", Key::LeftCtrl}, {"ControlRight", Key::RightCtrl},
    {"AltLeft", Key::LeftAlt},      {"AltRight", Key::RightAlt},     {"Home", Key::Home},
    {"End", Key::End},              {"Delete", Key::Delete},         {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},    {"Insert", Key::Insert},         {"Backquote", Key::Grave},
}};

WebInput& Self(void* p) { return *static_cast<WebInput*>(p); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* p) {
    WebInput& input = Self(p);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists touches that did not change as well. Without this test a second finger
        // coming down would queue another beginning for the first.
        if (!t.isChanged) continue;
        using K = WebInput::Event::Kind;
        const K kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? K::Begin
                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? K::Move
                       : type == EMSCRIPTEN_EVENT_TOUCHEND  ? K::End
                                                            : K::Cancel;
        input.Queue({kind, input.FingerOf(t.identifier), static_cast<double>(t.targetX), static_cast<double>(t.targetY)});
        // The browser may give a later touch the same identifier, so the pairing ends with the
        // touch. If identifier 0 was finger 1, its next use gets a new number and the router sees
        // a separate touch. This has to follow FingerOf, which would otherwise add the pairing
        // again.
        if (kind == K::End || kind == K::Cancel) input.Forget(t.identifier);
    }
    return EM_TRUE;  // no scrolling, no zoom, and no mouse events made from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* p) {
    using K = WebInput::Event::Kind;
    // Only the main button acts as a finger. A move says nothing useful in `button`, so the next
    // line checks the held-buttons mask instead and drops plain hovering.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && !(e->buttons & 1)) return EM_FALSE;
    const K kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? K::Begin : type == EMSCRIPTEN_EVENT_MOUSEUP ? K::End : K::Move;
    Self(p).Queue({kind, WebInput::kMouseFinger, static_cast<double>(e->targetX), static_cast<double>(e->targetY)});
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* p) {
    if (e->repeat) return EM_TRUE;  // a held key went down once
    const Key key = KeyFromCode(e->code);
    if (key == Key::Unknown) return EM_FALSE;  // the browser keeps its own keys
    using K = WebInput::Event::Kind;
    Self(p).Queue({type == EMSCRIPTEN_EVENT_KEYDOWN ? K::KeyDown : K::KeyUp, 0, 0, 0, key});
    return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* p) {
    // A button held while the page lost focus never reports its release.
    Self(p).Queue({WebInput::Event::Kind::Cancel, WebInput::kMouseFinger});
    return EM_FALSE;
}

}  // namespace

// Relies on the Key values for A to Z, 0 to 9 and F1 to F12 each being consecutive: "KeyW" is
// Key::A + 22 and "F5" is Key::F1 + 4. "F13" and "F1x" give Key::Unknown without reaching the
// table.
Key KeyFromCode(const std::string& code) {
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code[5] - '0'));
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < code.size(); ++i) {
            if (code[i] < '0' || code[i] > '9') return Key::Unknown;
            n = n * 10 + (code[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
        return Key::Unknown;
    }
    for (const auto& [name, key] : kNamedKeys)
        if (code == name) return key;
    return Key::Unknown;
}

// The browser is given this object's address, so the object must stay where it is until the
// destructor removes the callbacks. The display must outlive it too, because the destructor asks
// it for the canvas again. Keys are listened for on the window, so they arrive without the canvas
// having the focus.
WebInput::WebInput(WebDisplay& display) : display_(display) {
    const char* canvas = display_.canvas().c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
}

WebInput::~WebInput() {
    const char* canvas = display_.canvas().c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

// A known identifier keeps its number; a new one takes the next. Counting starts at 1, which
// leaves 0 to the mouse.
int WebInput::FingerOf(long identifier) {
    auto [it, added] = fingers_.try_emplace(identifier, nextFinger_);
    if (added) ++nextFinger_;
    return it->second;
}

// The height is rounded once and used for both the flip and the fit, so the two agree: on a page
// 736 points high, y = 100 from the top becomes 636 from the bottom.
Vec2 WebInput::ToReference(double x, double y) const {
    // Page points count from the top; the fit counts from the bottom, as the reference frame does.
    const int w = static_cast<int>(display_.cssWidth() + 0.5), h = static_cast<int>(display_.cssHeight() + 0.5);
    return ReferenceViewport::Fit(w, h).ToReference({static_cast<float>(x), static_cast<float>(h - y)});
}

void WebInput::Poll(Input& input) {
    if (!engine_) {
        queued_.clear();
        return;
    }
    // The game reads each touch once a frame: a touch that begins in this frame shows as begun, and
    // whatever follows it (moves, its end) waits for the next frame, so even a quick swipe sent in one
    // go is a beginning, then an end.
    using K = Event::Kind;
    std::vector<Event> later;
    std::vector<int> begun;
    for (const Event& e : std::exchange(queued_, {})) {
        const bool touch = e.kind != K::KeyDown && e.kind != K::KeyUp;
        // Once one event waits, everything after it waits too, keys included, or a key could
        // overtake an earlier move. From Begin, Move, KeyDown only Begin is delivered now. The
        // next poll starts with an empty `begun`, so the other two pass then.
        if (!later.empty() || (touch && std::find(begun.begin(), begun.end(), e.finger) != begun.end())) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case K::Begin:
                router_.Begin(*engine_, input, e.finger, ToReference(e.x, e.y));
                begun.push_back(e.finger);
                break;
            case K::Move: router_.Move(input, e.finger, ToReference(e.x, e.y)); break;
            case K::End: router_.End(*engine_, input, e.finger, ToReference(e.x, e.y)); break;
            case K::Cancel: router_.Cancel(input, e.finger); break;
            case K::KeyDown: router_.Key(*engine_, input, e.key, true); break;
            case K::KeyUp: router_.Key(*engine_, input, e.key, false); break;
        }
    }
    // The held events go back to the front of the line; whatever the browser sends before the next
    // poll is added behind them.
    queued_ = std::move(later);
}

}  // namespace ws
