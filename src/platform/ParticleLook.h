// Particle looks as data, with no graphics API in them: how many particles a play or a stream makes,
// how they move, grow and fade. The game registers its looks by name in the MeshLibrary; a renderer
// simulates and draws them.
#pragma once

#include "core/Types.h"

namespace ws {

// How one look behaves: a burst when played, a stream while playing, or both. Particles are drawn as
// soft round sprites facing the camera, a bright core at their centre; sizes and speeds are in cells
// of the live board.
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

}  // namespace ws
