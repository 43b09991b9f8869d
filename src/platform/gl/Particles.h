// Particles for every look the content names, simulated by the renderer alone: its own random source,
// so drawing never changes the game's random draws. Sizes and speeds are in cells of the live board.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Types.h"
#include "platform/gl/SceneGather.h"

namespace ws {
class Log;
}

namespace ws::gl {

// How one look behaves: a burst when played, a stream while playing, or both.
struct ParticleLook {
    int burst = 0;          // particles when played
    float rate = 0.0f;      // particles per second while playing
    float lifetime = 0.6f;  // seconds, each particle varies by a quarter
    float speed = 2.0f;     // cells per second at birth
    float up = 0.5f;        // 0: every direction, 1: straight up
    float gravity = -3.0f;  // cells per second squared
    float swirl = 0.0f;     // turns per second around the emitter
    float radius = 0.0f;    // cells from the emitter where particles are born
    float sizeStart = 0.15f, sizeEnd = 0.0f;  // cells
    Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
};

// The look of a name: "sparkle" (star collected), "burst" (unit death), "teleporter-active", "battery",
// "transport"; null for a name it does not know.
const ParticleLook* FindLook(const std::string& name);

struct ParticleSprite {
    Vec3 position;
    float size;  // world units
    Color color;
};

class ParticleSystem {
public:
    explicit ParticleSystem(uint32_t seed = 20240613u) : random_(seed) {}
    // Starts bursts for new plays, streams for playing effects, and ages every particle by dt seconds.
    void Update(const std::vector<EffectItem>& effects, float cellSize, float dt, Log& log);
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
