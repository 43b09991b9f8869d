// The player unit's idle animation: running while the unit rests, stopped while it moves.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Tween.h"

namespace ws {

class UnitAnimations : public Component {
public:
    Ref<TweenAnimation> IdealAnimation;

    void Play_IdleAnimation();
    void Stop_IdleAnimation();
};

}  // namespace ws
