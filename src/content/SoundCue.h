// Runs a configured action list a moment after its object appears: the popup star's sound.
#pragma once

#include "platform/ActionList.h"
#include "platform/Component.h"

namespace ws::content {

class SoundCue : public Component {
public:
    float delay = 0.35f;
    ActionList actions;

protected:
    void OnEnable() override { StartRoutine("cue", Cue()); }

private:
    Routine Cue() {
        co_await Wait(delay);
        actions.Invoke();
    }
};

}  // namespace ws::content
