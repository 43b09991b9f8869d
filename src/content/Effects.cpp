#include "content/Effects.h"

#include <memory>

#include "platform/GameObject.h"
#include "platform/Render.h"

namespace ws::content {

void EffectLifetime::OnStart() { StartRoutine("expire", Expire()); }

Routine EffectLifetime::Expire() {
    co_await Wait(seconds);
    gameObject().Destroy();
}

TemplatePtr MakeEffect(const std::string& name, const std::string& look, float seconds) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->build = [look, seconds](GameObject& root) {
        auto& effect = root.AddComponent<ParticleEffect>();
        effect.effect = look;
        effect.duration = seconds;
        effect.playOnCreate = true;
        root.AddComponent<EffectLifetime>().seconds = seconds;
    };
    return t;
}

const TemplatePtr& UnitDeathEffect() {
    static const TemplatePtr t = MakeEffect("UnitDeathEffect", "burst", 1.0f);
    return t;
}

const TemplatePtr& StarCollectEffect() {
    static const TemplatePtr t = MakeEffect("StarCollectEffect", "sparkle", 0.8f);
    return t;
}

}  // namespace ws::content
