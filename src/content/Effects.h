// Effect templates: short particle effects created at the top level of the scene, which remove
// themselves once played.
#pragma once

#include <string>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Template.h"

namespace ws::content {

// Destroys its object a fixed time after it was created; a copy the effect pool holds is hidden instead,
// a fixed time after each showing.
class EffectLifetime : public Component {
public:
    float seconds = 1.0f;

protected:
    void OnEnable() override;
    void OnStart() override;

private:
    bool Pooled() const;
    Routine Expire();
};

// A template of a one-shot effect of the given look that lasts `seconds`.
TemplatePtr MakeEffect(const std::string& name, const std::string& look, float seconds);

// A unit bursting: a puff of particles and shards of its body colour that fly out, fall and fade.
TemplatePtr UnitDeathEffect(Color body, float cellSize);
const TemplatePtr& StarCollectEffect();

}  // namespace ws::content
