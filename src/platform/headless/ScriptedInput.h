// Headless input: events queued by a test or a script reach the game at the start of the next frame.
// Once attached to a scene, touches and keys take the window's road through the touch router: a tap on
// a shown control clicks it and a touch that begins on one never becomes a swipe, so a script plays
// what a player gets.
#pragma once

#include <vector>

#include "core/Types.h"
#include "platform/Input.h"
#include "platform/TouchRouter.h"

namespace ws {

class Engine;

class ScriptedInput final : public InputSource {
public:
    enum class Kind { KeyPress, KeyRelease, TouchBegin, TouchMove, TouchEnd };
    struct Event {
        Kind kind;
        Key key = Key::Unknown;
        int fingerId = 0;
        Vec2 position{0.0f};
    };

    // The scene whose controls take taps; until then every event reaches the game's input unrouted.
    void Attach(Engine& engine) { engine_ = &engine; }

    void Queue(Event e) { queued_.push_back(e); }
    void PressKey(Key k) { Queue({Kind::KeyPress, k}); }
    void ReleaseKey(Key k) { Queue({Kind::KeyRelease, k}); }
    void TapKey(Key k) { PressKey(k); ReleaseKey(k); }  // down and up in one frame
    void BeginTouch(Vec2 p, int finger = 0) { Queue({Kind::TouchBegin, Key::Unknown, finger, p}); }
    void MoveTouch(Vec2 p, int finger = 0) { Queue({Kind::TouchMove, Key::Unknown, finger, p}); }
    void EndTouch(Vec2 p, int finger = 0) { Queue({Kind::TouchEnd, Key::Unknown, finger, p}); }
    void Poll(Input& input) override;

private:
    void Deliver(const Event& e, Input& input);
    void Route(const Event& e, Input& input);

    std::vector<Event> queued_;
    Engine* engine_ = nullptr;
    TouchRouter router_;
};

}  // namespace ws
