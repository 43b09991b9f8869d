// The player unit's idle animation, restarted when the unit comes to rest and held still while it moves.
#include "motion/UnitAnimations.h"

namespace ws {

void UnitAnimations::Play_IdleAnimation() {
    if (TweenAnimation* animation = IdealAnimation.get()) animation->Restart();
}

void UnitAnimations::Stop_IdleAnimation() {
    if (TweenAnimation* animation = IdealAnimation.get()) {
        animation->Rewind();
        animation->Pause();
    }
}

}  // namespace ws
