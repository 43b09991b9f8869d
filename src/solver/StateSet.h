// Boards at rest packed into a few machine words, kept in the order they were found, with a hash index
// over them sized up front.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/Rules.h"

namespace ws::solver {

// The bit layout of a board's states: each unit's cell (one value past the last cell for a dead unit),
// then the raised walls, the collected stars and the picked-up batteries.
class Packer {
public:
    static constexpr int kMaxWords = 4;
    explicit Packer(const Board& board);
    bool fits() const { return bits_ <= 64 * kMaxWords; }
    int bits() const { return bits_; }
    int words() const { return (bits_ + 63) / 64; }
    // The most units whose cells would pack beside the rest of this board's state.
    int mostUnits() const;
    void Pack(const State& s, uint64_t* out) const;
    void Unpack(const uint64_t* in, State& s) const;

private:
    const Board& board_;
    int cellBits_ = 0, bits_ = 0;
};

class StateSet {
public:
    StateSet(int words, std::size_t expected);

    // The index of the state, and whether it is new.
    std::pair<uint32_t, bool> Insert(const uint64_t* key);
    const uint64_t* At(uint32_t index) const { return &keys_[static_cast<std::size_t>(index) * words_]; }
    uint32_t size() const { return count_; }

private:
    uint64_t Hash(const uint64_t* key) const;
    uint32_t Tag(uint64_t hash) const;
    void Size(std::size_t slots);
    void Grow();

    int words_;
    uint32_t count_ = 0;
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> slots_;  // index + 1 of a state and its tag, 0 for none
    uint64_t mask_ = 0;
    int indexBits_ = 32;  // the low bits of a slot that hold the index
};

}  // namespace ws::solver
