// The engine's services for a run without a window: scripted input, recorded audio, a store in memory,
// a screen that captures nothing, no display, the simulated ads driven by hand and a clock that moves
// with the frames. Tests start from this set and swap what they fake.
#pragma once

#include <cstdint>

#include "platform/Engine.h"

namespace ws {

EngineServices HeadlessServices(uint64_t adSeed = 1);

}  // namespace ws
