// Input from the page: touches, the mouse (as one touch) and keys, from the browser's html5 events,
// through the same touch router the window uses, so a tap on a control is a button press and every
// other gesture reaches the game. Keys are read by their physical position (KeyboardEvent.code), so
// every layout plays the same. Events arrive between frames and are handed over at the next poll.
#pragma once

#include <emscripten/html5.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/TouchRouter.h"

namespace ws {

class Engine;
class WebDisplay;

// The game's key for a KeyboardEvent.code ("KeyW", "ArrowLeft", "Escape"...); Key::Unknown otherwise.
Key KeyFromCode(const std::string& code);

class WebInput final : public InputSource {
public:
    explicit WebInput(WebDisplay& display);
    ~WebInput() override;
    void Attach(Engine& engine) { engine_ = &engine; }
    void Poll(Input& input) override;

    static constexpr int kMouseFinger = 0;

    // Held by the callbacks until the next poll.
    struct Event {
        enum class Kind { Begin, Move, End, Cancel, KeyDown, KeyUp } kind;
        int finger = 0;
        double x = 0, y = 0;  // CSS points from the canvas's top-left
        Key key = Key::Unknown;
    };
    void Queue(Event e) { queued_.push_back(e); }
    int FingerOf(long identifier);
    void Forget(long identifier) { fingers_.erase(identifier); }

private:
    Vec2 ToReference(double x, double y) const;

    WebDisplay& display_;
    Engine* engine_ = nullptr;
    TouchRouter router_;
    std::vector<Event> queued_;
    std::map<long, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace ws
