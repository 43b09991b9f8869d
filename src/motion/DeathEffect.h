// A unit's death: sound, effect, out of view, and for the player's unit the death popup after a wait.
#pragma once

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Template.h"

namespace ws {

class DeathEffect : public Component {
public:
    TemplatePtr DeathPS;
    bool isMainPlayer = false;

    void PlayDeathEffect(Vec3 position);

protected:
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace ws
