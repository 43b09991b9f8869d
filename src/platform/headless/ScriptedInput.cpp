/*
 * Holds queued events until Poll and then passes them on in the order they were queued, through
 * the touch router once an engine is attached and straight into the input before that.
 */
#include "platform/headless/ScriptedInput.h"

#include <utility>

namespace ws {

void ScriptedInput::Poll(Input& input) {
    // A click may queue more input; it waits for the next frame.
    const std::vector<Event> events = std::exchange(queued_, {});
    // Looping over the taken list keeps the loop valid when a handler queues more, since that
    // grows queued_ and not events.
    for (const Event& e : events) {
        if (engine_) Route(e, input);
        else Deliver(e, input);
    }
}

// Route has the same cases, and neither switch has a default, so a new Kind needs a case in both
// or it is dropped.
void ScriptedInput::Deliver(const Event& e, Input& input) {
    switch (e.kind) {
        case Kind::KeyPress: input.PressKey(e.key); break;
        case Kind::KeyRelease: input.ReleaseKey(e.key); break;
        case Kind::TouchBegin: input.BeginTouch(e.fingerId, e.position); break;
        case Kind::TouchMove: input.MoveTouch(e.fingerId, e.position); break;
        case Kind::TouchEnd: input.EndTouch(e.fingerId, e.position); break;
    }
}

void ScriptedInput::Route(const Event& e, Input& input) {
    switch (e.kind) {
        case Kind::KeyPress: router_.Key(*engine_, input, e.key, true); break;
        case Kind::KeyRelease: router_.Key(*engine_, input, e.key, false); break;
        case Kind::TouchBegin: router_.Begin(*engine_, input, e.fingerId, e.position); break;
        case Kind::TouchMove: router_.Move(input, e.fingerId, e.position); break;
        case Kind::TouchEnd: router_.End(*engine_, input, e.fingerId, e.position); break;
    }
}

}  // namespace ws
