// A unit's death: the sound, the effect where it died, out of view, and the player's death popup.
#include "motion/DeathEffect.h"

#include "audio/PlayAudioEffect.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/ButtonClickHandler.h"

namespace ws {

void DeathEffect::PlayDeathEffect(Vec3 position) {
    if (PlayAudioEffect* sounds = PlayAudioEffect::instance.get()) sounds->PlayUnitDeathSound();
    // The effect lies at the top level, so it outlives the board.
    if (DeathPS) engine().Instantiate(*DeathPS, position, DeathPS->rotation);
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
