#include "platform/gl/Particles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "platform/Log.h"

namespace ws::gl {

namespace {

const std::map<std::string, ParticleLook>& Looks() {
    static const std::map<std::string, ParticleLook> looks = {
        {"sparkle", {.burst = 36, .lifetime = 0.6f, .speed = 2.6f, .up = 0.4f, .gravity = -2.5f, .sizeStart = 0.22f, .sizeEnd = 0.04f,
                     .colorStart = {1.0f, 0.92f, 0.45f, 1}, .colorEnd = {1.0f, 0.72f, 0.2f, 0}}},
        {"burst", {.burst = 40, .lifetime = 0.8f, .speed = 2.2f, .up = 0.3f, .gravity = -5.0f, .sizeStart = 0.28f, .sizeEnd = 0.08f,
                   .colorStart = {0.95f, 0.55f, 0.35f, 1}, .colorEnd = {0.5f, 0.5f, 0.55f, 0}}},
        {"teleporter-active", {.rate = 40.0f, .lifetime = 1.1f, .speed = 0.9f, .up = 1.0f, .gravity = 0.0f, .swirl = 0.6f, .radius = 0.32f,
                               .sizeStart = 0.17f, .sizeEnd = 0.02f, .colorStart = {0.7f, 0.35f, 1.0f, 1}, .colorEnd = {0.4f, 0.9f, 1.0f, 0}}},
        {"battery", {.burst = 22, .lifetime = 0.5f, .speed = 1.6f, .up = 0.8f, .gravity = 0.0f, .sizeStart = 0.18f, .sizeEnd = 0.0f,
                     .colorStart = {0.4f, 1.0f, 0.5f, 1}, .colorEnd = {0.8f, 1.0f, 0.8f, 0}}},
        {"transport", {.burst = 30, .lifetime = 0.55f, .speed = 0.6f, .up = 1.0f, .gravity = 0.0f, .swirl = 1.2f, .radius = 0.35f,
                       .sizeStart = 0.18f, .sizeEnd = 0.0f, .colorStart = {0.8f, 0.95f, 1.0f, 1}, .colorEnd = {0.5f, 0.7f, 1.0f, 0}}},
    };
    return looks;
}

const ParticleLook kFallback{.burst = 16};

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

const ParticleLook* FindLook(const std::string& name) {
    const auto it = Looks().find(name);
    return it == Looks().end() ? nullptr : &it->second;
}

void ParticleSystem::Spawn(const ParticleLook& look, Vec3 at, float cellSize) {
    const float angle = Uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
    const Vec3 around{std::cos(angle), 0.0f, std::sin(angle)};
    Vec3 dir{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
    if (glm::dot(dir, dir) < 1e-6f) dir = Vec3(0, 1, 0);
    dir = glm::normalize(glm::mix(glm::normalize(dir), Vec3(0, 1, 0), look.up));
    const float life = look.lifetime * Uniform(0.75f, 1.25f);
    particles_.push_back({&look, at, around * look.radius, dir * look.speed * Uniform(0.6f, 1.0f), 0.0f, life, cellSize});
}

void ParticleSystem::Update(const std::vector<EffectItem>& effects, float cellSize, float dt, Log& log) {
    for (auto& [key, e] : emitters_) e.seen = false;
    for (const EffectItem& item : effects) {
        const ParticleLook* look = FindLook(item.effect->effect);
        if (!look) {
            if (std::find(unknown_.begin(), unknown_.end(), item.effect->effect) == unknown_.end()) {
                unknown_.push_back(item.effect->effect);
                log.Warning("Renderer: no particle look named \"" + item.effect->effect + "\"; it shows as a small white burst");
            }
            look = &kFallback;
        }
        Emitter& e = emitters_[item.effect];
        e.seen = true;
        if (item.effect->playCount() != e.playCount) {  // played since the last frame
            e.playCount = item.effect->playCount();
            if (item.effect->isPlaying())
                for (int i = 0; i < look->burst; ++i) Spawn(*look, item.position, cellSize);
        }
        if (look->rate > 0.0f && item.effect->isPlaying()) {
            e.owed += look->rate * dt;
            for (; e.owed >= 1.0f; e.owed -= 1.0f) Spawn(*look, item.position, cellSize);
        }
    }
    std::erase_if(emitters_, [](const auto& entry) { return !entry.second.seen; });

    sprites_.clear();
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.life) return true;
        p.velocity.y += p.look->gravity * dt;
        p.offset += p.velocity * dt;
        if (p.look->swirl != 0.0f) {
            const float a = p.look->swirl * 2.0f * std::numbers::pi_v<float> * dt;
            const float c = std::cos(a), s = std::sin(a);
            p.offset = {p.offset.x * c - p.offset.z * s, p.offset.y, p.offset.x * s + p.offset.z * c};
        }
        const float t = p.age / p.life;
        const float size = (p.look->sizeStart + (p.look->sizeEnd - p.look->sizeStart) * t) * p.cell;
        sprites_.push_back({p.centre + p.offset * p.cell, size, Mix(p.look->colorStart, p.look->colorEnd, t)});
        return false;
    });
}

}  // namespace ws::gl
