/*
 * Runs the whole particle simulation from one Update a frame. Update first walks the playing
 * effects and gives birth through Spawn, then forgets emitters whose effect was not met, and last
 * moves the particles and rebuilds the sprites in the same pass. Particles outlive their emitter,
 * since they carry their own centre and cell size; they only point at their look, which must stay
 * in place while they live.
 */
#include "platform/gl/Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/Mesh.h"

namespace ws::gl {

namespace {

const ParticleLook kFallback{.burst = 16};  // a look the library does not know

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSystem::Spawn(const ParticleLook& look, Vec3 at, float cellSize) {
    const float angle = Uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
    const Vec3 around{std::cos(angle), 0.0f, std::sin(angle)};
    Vec3 dir{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
    // A vector this short cannot be normalised reliably, so straight up replaces it.
    if (glm::dot(dir, dir) < 1e-6f) dir = Vec3(0, 1, 0);
    // At up = 0 the random direction stays as it is; at 1 every particle leaves straight up.
    dir = glm::normalize(glm::mix(glm::normalize(dir), Vec3(0, 1, 0), look.up));
    const float life = look.lifetime * Uniform(0.75f, 1.25f);
    particles_.push_back({&look, at, around * look.radius, dir * look.speed * Uniform(0.6f, 1.0f), 0.0f, life, cellSize});
}

void ParticleSystem::Update(const std::vector<EffectItem>& effects, const MeshLibrary& looks, float cellSize, float dt, Log& log) {
    for (auto& [key, e] : emitters_) e.seen = false;
    for (const EffectItem& item : effects) {
        const ParticleLook* look = looks.FindParticles(item.effect->effect);
        if (!look) {
            if (std::find(unknown_.begin(), unknown_.end(), item.effect->effect) == unknown_.end()) {
                unknown_.push_back(item.effect->effect);
                log.Warning("Renderer: no particle look named \"" + item.effect->effect + "\"; it shows as a small white burst");
            }
            look = &kFallback;
        }
        // A new emitter starts at play count 0, so an effect already played when first met gets
        // its burst. Several plays between two frames give one burst, as only a difference is
        // tested.
        Emitter& e = emitters_[item.effect];
        e.seen = true;
        if (item.effect->playCount() != e.playCount) {  // played since the last frame
            e.playCount = item.effect->playCount();
            if (item.effect->isPlaying())
                for (int i = 0; i < look->burst; ++i) Spawn(*look, item.position, cellSize);
        }
        if (look->rate > 0.0f && item.effect->isPlaying()) {
            // The fraction carries over: at a rate of 30 and dt of 0.016, 0.48 is owed each frame,
            // so the third frame reaches 1.44, bears one particle and keeps 0.44.
            e.owed += look->rate * dt;
            for (; e.owed >= 1.0f; e.owed -= 1.0f) Spawn(*look, item.position, cellSize);
        }
    }
    std::erase_if(emitters_, [](const auto& entry) { return !entry.second.seen; });

    sprites_.clear();
    // Particles born in this frame are aged by dt here too. The dead leave before a sprite is made
    // for them.
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.life) return true;
        p.velocity.y += p.look->gravity * dt;
        p.offset += p.velocity * dt;
        if (p.look->swirl != 0.0f) {
            // The swirl is in turns per second: 0.5 with a dt of 0.1 turns the offset by 18
            // degrees about the vertical axis. The velocity is not turned.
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
