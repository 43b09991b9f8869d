// Headless input: events queued by a test or a script reach the game at the start of the next frame.
#pragma once

#include <vector>

#include "core/Types.h"
#include "platform/Input.h"

namespace ws {

class ScriptedInput final : public InputSource {
public:
    enum class Kind { KeyPress, KeyRelease, TouchBegin, TouchMove, TouchEnd };
    struct Event {
        Kind kind;
        Key key = Key::Unknown;
        int fingerId = 0;
        Vec2 position{0.0f};
    };

    void Queue(Event e) { queued_.push_back(e); }
    void PressKey(Key k) { Queue({Kind::KeyPress, k}); }
    void ReleaseKey(Key k) { Queue({Kind::KeyRelease, k}); }
    void TapKey(Key k) { PressKey(k); ReleaseKey(k); }  // down and up in one frame
    void BeginTouch(Vec2 p, int finger = 0) { Queue({Kind::TouchBegin, Key::Unknown, finger, p}); }
    void MoveTouch(Vec2 p, int finger = 0) { Queue({Kind::TouchMove, Key::Unknown, finger, p}); }
    void EndTouch(Vec2 p, int finger = 0) { Queue({Kind::TouchEnd, Key::Unknown, finger, p}); }
    void Poll(Input& input) override;

private:
    std::vector<Event> queued_;
};

}  // namespace ws
