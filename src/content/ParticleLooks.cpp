// How each of the game's particle effects looks, by the name its ParticleEffect gives: "sparkle" (a star
// collected), "burst" (a unit's death), "teleporter-active" (a charged teleporter's stream), "battery"
// and "transport".
#include "content/Looks.h"

#include "platform/Mesh.h"

namespace ws::content {

// Called by AddLooks, so the effects are registered along with the meshes. Effects with `burst`
// release a set number of particles, while "teleporter-active" gives a `rate` instead: 40 a
// second, each living 1.1 seconds, keeps about 44 in view. Every effect shrinks and ends at alpha
// 0, so particles fade out rather than vanish abruptly. Settings not named keep the defaults of
// the parameter struct, and C++ requires the named ones to follow the order in which that struct
// declares them.
void AddParticleLooks(MeshLibrary& library) {
    library.AddParticles("sparkle", {.burst = 36, .lifetime = 0.6f, .speed = 2.6f, .up = 0.4f, .gravity = -2.5f, .sizeStart = 0.22f,
                                     .sizeEnd = 0.04f, .colorStart = {1.0f, 0.92f, 0.45f, 1}, .colorEnd = {1.0f, 0.72f, 0.2f, 0}});
    library.AddParticles("burst", {.burst = 40, .lifetime = 0.8f, .speed = 2.2f, .up = 0.3f, .gravity = -5.0f, .sizeStart = 0.28f,
                                   .sizeEnd = 0.08f, .colorStart = {0.95f, 0.55f, 0.35f, 1}, .colorEnd = {0.5f, 0.5f, 0.55f, 0}});
    library.AddParticles("teleporter-active",
                         {.rate = 40.0f, .lifetime = 1.1f, .speed = 0.9f, .up = 1.0f, .gravity = 0.0f, .swirl = 0.6f, .radius = 0.32f,
                          .sizeStart = 0.17f, .sizeEnd = 0.02f, .colorStart = {0.7f, 0.35f, 1.0f, 1}, .colorEnd = {0.4f, 0.9f, 1.0f, 0}});
    library.AddParticles("battery", {.burst = 22, .lifetime = 0.5f, .speed = 1.6f, .up = 0.8f, .gravity = 0.0f, .sizeStart = 0.18f,
                                     .sizeEnd = 0.0f, .colorStart = {0.4f, 1.0f, 0.5f, 1}, .colorEnd = {0.8f, 1.0f, 0.8f, 0}});
    library.AddParticles("transport", {.burst = 30, .lifetime = 0.55f, .speed = 0.6f, .up = 1.0f, .gravity = 0.0f, .swirl = 1.2f,
                                       .radius = 0.35f, .sizeStart = 0.18f, .sizeEnd = 0.0f, .colorStart = {0.8f, 0.95f, 1.0f, 1},
                                       .colorEnd = {0.5f, 0.7f, 1.0f, 0}});
}

}  // namespace ws::content
