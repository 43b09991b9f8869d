// The game's one source of randomness, seeded, with the same results on every machine.
#pragma once

#include <cstdint>

namespace ws {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    // A whole number in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [min, maxInclusive], both ends reachable.
    float Range(float min, float maxInclusive);
    uint32_t NextU32();

private:
    uint64_t state_[2]{};
};

}  // namespace ws
