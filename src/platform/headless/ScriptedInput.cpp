#include "platform/headless/ScriptedInput.h"

namespace ws {

void ScriptedInput::Poll(Input& input) {
    for (const Event& e : queued_) {
        switch (e.kind) {
            case Kind::KeyPress: input.PressKey(e.key); break;
            case Kind::KeyRelease: input.ReleaseKey(e.key); break;
            case Kind::TouchBegin: input.BeginTouch(e.fingerId, e.position); break;
            case Kind::TouchMove: input.MoveTouch(e.fingerId, e.position); break;
            case Kind::TouchEnd: input.EndTouch(e.fingerId, e.position); break;
        }
    }
    queued_.clear();
}

}  // namespace ws
