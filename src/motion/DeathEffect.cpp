// A unit's death: the sound, the effect where it died, out of view, and the player's death popup.
#include "motion/DeathEffect.h"

#include "audio/PlayAudioEffect.h"
#include "objects/EffectPool.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/ButtonClickHandler.h"

namespace ws {

// A copy of the effect waits from the board's load on, so a death makes no object.
void DeathEffect::OnStart() {
    if (EffectPool* pool = EffectPool::instance.get()) pool->Warm(DeathPS, 1);
}

void DeathEffect::PlayDeathEffect(Vec3 position) {
    if (PlayAudioEffect* sounds = PlayAudioEffect::instance.get()) sounds->PlayUnitDeathSound();
    // The effect lies at the top level, so it outlives the board.
    if (DeathPS) {
        if (EffectPool* pool = EffectPool::instance.get())
            pool->Play(DeathPS, position, DeathPS->rotation);
        else
            engine().Instantiate(*DeathPS, position, DeathPS->rotation);
    }
    if (isMainPlayer)
        if (ButtonClickHandler* buttons = ButtonClickHandler::instance.get()) buttons->ShowDeathPopup(true);
    // The unit stays in its board, out of view; deactivating it releases a step still running.
    gameObject().SetActive(false);
}

void DeathEffect::OnDestroy() {
    // The board went before the popup opened: the player has already left that try.
    if (isMainPlayer)
        if (ButtonClickHandler* buttons = ButtonClickHandler::instance.get()) buttons->ShowDeathPopup(false);
}

}  // namespace ws
