#include "content/Effects.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "motion/DeathShards.h"
#include "objects/EffectPool.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

namespace ws::content {

bool EffectLifetime::Pooled() const { return gameObject().GetComponent<PooledEffect>() != nullptr; }

// A copy the pool holds plays from its start each time the pool shows it; the pool marks a copy only
// after making it, so its first showing starts here too, never in OnStart.
void EffectLifetime::OnEnable() {
    if (!Pooled()) return;
    if (ParticleEffect* effect = gameObject().GetComponent<ParticleEffect>()) effect->Play();
    StartRoutine("expire", Expire());
}

void EffectLifetime::OnStart() {
    if (!Pooled()) StartRoutine("expire", Expire());
}

Routine EffectLifetime::Expire() {
    co_await Wait(seconds);
    if (Pooled())
        gameObject().SetActive(false);  // back to the pool, hidden until its next play
    else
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

namespace {
TemplatePtr MakeUnitDeathEffect(Color body, float cellSize);
}

// One template for each look of a death, whichever board asks, so the effect pool keeps its copies of
// a death from one load of a level to the next.
TemplatePtr UnitDeathEffect(Color body, float cellSize) {
    struct Made {
        Color body;
        float cellSize;
        TemplatePtr effect;
    };
    static std::mutex mutex;
    static std::vector<Made> made;
    const std::lock_guard lock(mutex);
    for (const Made& m : made)
        if (m.body == body && m.cellSize == cellSize) return m.effect;
    return made.emplace_back(Made{body, cellSize, MakeUnitDeathEffect(body, cellSize)}).effect;
}

namespace {
TemplatePtr MakeUnitDeathEffect(Color body, float cellSize) {
    constexpr int kShards = 8;
    constexpr float kSeconds = 1.0f;
    const TemplatePtr puff = MakeEffect("UnitDeathEffect", "burst", kSeconds);
    auto t = std::make_shared<Template>(*puff);
    t->build = [build = puff->build, body, cellSize](GameObject& root) {
        build(root);
        auto& shards = root.AddComponent<DeathShards>();
        shards.gravity = 14.0f * cellSize;
        shards.lifetime = 0.9f * kSeconds;
        for (int i = 0; i < kShards; ++i) {
            const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / kShards;
            auto& shard = root.engine().CreateObject("Shard", &root);
            shard.SetLocalPosition({0.0f, 0.3f * cellSize, 0.0f}, Motion::Jump);
            auto& r = shard.AddComponent<MeshRenderer>();
            r.mesh = "unit";
            r.size = Vec3(0.24f * cellSize);
            r.materials = {Material{body}};
            const float speed = (i % 2 == 0 ? 2.6f : 1.8f) * cellSize;
            shards.velocities.push_back({speed * std::cos(angle), (i % 2 == 0 ? 3.0f : 4.5f) * cellSize, speed * std::sin(angle)});
        }
    };
    return t;
}

}  // namespace

const TemplatePtr& StarCollectEffect() {
    static const TemplatePtr t = MakeEffect("StarCollectEffect", "sparkle", 0.8f);
    return t;
}

}  // namespace ws::content
