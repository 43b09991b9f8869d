// Undo: takes back the last swipe of the level in play. The board is built afresh at the level's start
// and the swipes before the last are played on it again at once, unseen and unheard; no try is counted
// and the music goes on. Refused, silently, while the board moves.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Singleton.h"

namespace ws {

class SwipeUndo : public Component {
public:
    static inline Singleton<SwipeUndo> instance;

    int maxFramesPerSwipe = 6000;  // a swipe played again that has not come to rest by then never will

    // The Undo buttons, Z and Backspace. False when refused: no swipe to take back, the board moving,
    // the level complete, or no level in play.
    bool Undo();
    bool CanUndo() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace ws
