// Particles for every look the library holds (platform/ParticleLook.h), simulated by the renderer
// alone: its own random source, so drawing never changes the game's random draws.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Types.h"
#include "platform/ParticleLook.h"
#include "platform/gl/SceneGather.h"

namespace ws {
class Log;
class MeshLibrary;
}

namespace ws::gl {

struct ParticleSprite {
    Vec3 position;
    float size;  // world units
    Color color;
};

class ParticleSystem {
public:
    explicit ParticleSystem(uint32_t seed = 20240613u) : random_(seed) {}
    // Starts bursts for new plays, streams for playing effects (their looks from the library), and
    // ages every particle by dt seconds.
    void Update(const std::vector<EffectItem>& effects, const MeshLibrary& looks, float cellSize, float dt, Log& log);
    // The particles alive now, to draw.
    const std::vector<ParticleSprite>& sprites() const { return sprites_; }
    std::size_t count() const { return particles_.size(); }

private:
    struct Particle {
        const ParticleLook* look;
        Vec3 centre;    // where the emitter was; the swirl turns around it
        Vec3 offset;    // from the centre
        Vec3 velocity;  // cells per second
        float age, life, cell;
    };
    struct Emitter {
        int playCount = 0;
        float owed = 0.0f;  // stream particles due but not yet born
        bool seen = false;
    };
    void Spawn(const ParticleLook& look, Vec3 at, float cellSize);
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

    std::mt19937 random_;
    std::vector<Particle> particles_;
    std::vector<ParticleSprite> sprites_;
    std::unordered_map<const ParticleEffect*, Emitter> emitters_;
    std::vector<std::string> unknown_;  // looks already reported
};

}  // namespace ws::gl
