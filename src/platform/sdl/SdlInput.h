// Input from the SDL window: keys by scancode (the physical position, so W, A, S, D sit under the same
// fingers on every layout), the mouse as one touch (its drags are swipes, its clicks taps), and real
// touches. Mouse events SDL makes from a touch are dropped (the touch itself counts), and so are touch
// events it makes from the mouse, so each gesture arrives once. Positions are mapped into the reference
// frame and routed: a touch that begins on a control goes to the interface, the rest to the game.
#pragma once

#include <SDL.h>

#include <map>

#include "platform/Input.h"
#include "platform/TouchRouter.h"

namespace ws {

class Engine;
class SdlDisplay;

// The game's key for a scancode; Key::Unknown for keys it has no name for.
Key KeyFromScancode(SDL_Scancode code);
SDL_Scancode ScancodeFromKey(Key key);

class SdlInput final : public InputSource {
public:
    explicit SdlInput(SdlDisplay& display) : display_(display) {}
    // The scene whose controls take taps; until then touches and keys are dropped.
    void Attach(Engine& engine) { engine_ = &engine; }
    void Poll(Input& input) override;

    static constexpr int kMouseFinger = 0;

private:
    void Handle(const SDL_Event& e, Input& input);
    Vec2 FromWindow(float x, float y) const;  // window points -> reference frame
    int FingerOf(SDL_FingerID id);

    SdlDisplay& display_;
    Engine* engine_ = nullptr;
    TouchRouter router_;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace ws
