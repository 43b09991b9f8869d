/*
 * Packs a board at rest into a few 64-bit words and back, and keeps the distinct keys in an
 * open-addressed hash table. Insert numbers keys in the order they first arrive, and the search
 * walks those numbers as its queue, unpacking each key again. Keys lie end to end in keys_ while
 * slots_ holds only indexes and hash tags, so the table can be rebuilt without renumbering a
 * state. Pack and Unpack must agree on the field order, from the lowest bit up: units, walls,
 * stars, batteries.
 */
#include "solver/StateSet.h"

#include <algorithm>
#include <bit>

namespace ws::solver {

namespace {

// Appends `width` low bits of `value` at bit `at`.
void Put(uint64_t* words, int& at, uint64_t value, int width) {
    // An empty field may start just past the last word, which must then not be touched.
    if (width == 0) return;
    // Bits are only ORed in, so the words must start zeroed and the value must have nothing above
    // its width.
    words[at / 64] |= value << (at % 64);
    // A field may straddle two words: 7 bits put at bit 60 leave 4 here and 3 at the bottom of the
    // next.
    if (at % 64 + width > 64) words[at / 64 + 1] |= value >> (64 - at % 64);
    at += width;
}

uint64_t Get(const uint64_t* words, int& at, int width) {
    if (width == 0) return 0;
    uint64_t value = words[at / 64] >> (at % 64);
    if (at % 64 + width > 64) value |= words[at / 64 + 1] << (64 - at % 64);
    at += width;
    // Shifting a 64-bit one by 64 is undefined, so a full word skips the mask.
    return width == 64 ? value : value & ((uint64_t{1} << width) - 1);
}

}  // namespace

Packer::Packer(const Board& board) : board_(board) {
    // The cell count itself marks a dead unit, so a field must hold 0 up to and including it: 63
    // cells take 6 bits, 64 take 7.
    cellBits_ = std::bit_width(static_cast<unsigned>(board.cells()));
    bits_ = cellBits_ * static_cast<int>(board.units.size()) + static_cast<int>(board.wallCells.size()) + board.stars + board.batteries;
}

int Packer::mostUnits() const {
    const int rest = bits_ - cellBits_ * static_cast<int>(board_.units.size());
    // The quotient can go negative when walls, stars and batteries alone overfill the key; the
    // clamp turns that into 0.
    return std::clamp((64 * kMaxWords - rest) / std::max(cellBits_, 1), 0, kMaxUnits);
}

void Packer::Pack(const State& s, uint64_t* out) const {
    if (bits_ <= 64) {  // most boards: one word, packed from the top field down
        const auto cells = static_cast<uint64_t>(board_.cells());
        uint64_t v = s.batteries;
        v = v << board_.stars | s.stars;
        v = v << board_.wallCells.size() | s.walls;
        // Ending with unit 0 leaves it in the lowest bits, where Unpack starts.
        for (std::size_t u = board_.units.size(); u-- > 0;) v = v << cellBits_ | (s.unit[u] == kNoCell ? cells : s.unit[u]);
        out[0] = v;
        return;
    }
    std::fill(out, out + words(), 0);
    int at = 0;
    const auto cells = static_cast<uint64_t>(board_.cells());
    for (std::size_t u = 0; u < board_.units.size(); ++u) Put(out, at, s.unit[u] == kNoCell ? cells : s.unit[u], cellBits_);
    Put(out, at, s.walls, static_cast<int>(board_.wallCells.size()));
    Put(out, at, s.stars, board_.stars);
    Put(out, at, s.batteries, board_.batteries);
}

void Packer::Unpack(const uint64_t* in, State& s) const {
    s = State{};
    // State's default of 0 is a real cell, and comparing states covers the units this board lacks
    // too.
    s.unit.fill(kNoCell);
    if (bits_ <= 64) {
        const auto cells = static_cast<uint64_t>(board_.cells());
        const uint64_t cellMask = (uint64_t{1} << cellBits_) - 1;
        uint64_t v = in[0];
        for (std::size_t u = 0; u < board_.units.size(); ++u, v >>= cellBits_) {
            const uint64_t c = v & cellMask;
            s.unit[u] = c == cells ? kNoCell : static_cast<uint16_t>(c);
        }
        const auto low = [&v](int width) {
            const uint64_t field = width >= 64 ? v : v & ((uint64_t{1} << width) - 1);
            v = width >= 64 ? 0 : v >> width;
            return field;
        };
        s.walls = low(static_cast<int>(board_.wallCells.size()));
        s.stars = static_cast<uint32_t>(low(board_.stars));
        s.batteries = static_cast<uint32_t>(low(board_.batteries));
        return;
    }
    int at = 0;
    const auto cells = static_cast<uint64_t>(board_.cells());
    for (std::size_t u = 0; u < board_.units.size(); ++u) {
        const uint64_t c = Get(in, at, cellBits_);
        s.unit[u] = c == cells ? kNoCell : static_cast<uint16_t>(c);
    }
    s.walls = Get(in, at, static_cast<int>(board_.wallCells.size()));
    s.stars = static_cast<uint32_t>(Get(in, at, board_.stars));
    s.batteries = static_cast<uint32_t>(Get(in, at, board_.batteries));
}

StateSet::StateSet(int words, std::size_t expected) : words_(words) {
    Size(std::bit_ceil(std::max<std::size_t>(1024, expected * 2)));
    keys_.reserve(expected * static_cast<std::size_t>(words_));
}

void StateSet::Size(std::size_t slots) {
    slots_.assign(slots, 0);
    // Masking stands in for a modulo, so the slot count must stay a power of two.
    mask_ = slots - 1;
    // At most half the slots are filled, so an index + 1 needs no more bits than a slot's number.
    indexBits_ = std::min(32, static_cast<int>(std::bit_width(slots)) - 1);
}

uint32_t StateSet::Tag(uint64_t hash) const {
    // With 2048 slots indexBits_ is 11, and the top 21 bits of the hash land in bits 11 to 31.
    return indexBits_ >= 32 ? 0 : static_cast<uint32_t>(hash >> (32 + indexBits_)) << indexBits_;
}

uint64_t StateSet::Hash(const uint64_t* key) const {
    if (words_ == 1) {  // most boards: the high half folded in, one multiply, and the top folded back
        // A multiply carries only upward, so without the folds the low bits that choose the slot
        // would miss the key's high bits.
        uint64_t h = key[0] ^ key[0] >> 32;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ h >> 29;
    }
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < words_; ++i) {
        h ^= key[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

// A slot holds a state's index + 1 in its low bits and, in the bits the index does not need yet, the top
// of the state's hash: most states met on the way to a slot are passed over without reading their keys.
std::pair<uint32_t, bool> StateSet::Insert(const uint64_t* key) {
    const uint64_t hash = Hash(key);
    const uint32_t tag = Tag(hash), indexMask = ~uint32_t{0} >> (32 - indexBits_);
    if (words_ == 1) {
        // The probe ends because at least half the slots are empty whenever a call begins.
        for (uint64_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
            const uint32_t entry = slots_[slot];
            if (entry == 0) {
                keys_.push_back(key[0]);
                // Storing index + 1 keeps 0 free to mean an empty slot.
                slots_[slot] = ++count_ | tag;
                if (count_ * 2 > slots_.size()) Grow();
                return {count_ - 1, true};
            }
            if ((entry & ~indexMask) == tag && keys_[(entry & indexMask) - 1] == key[0]) return {(entry & indexMask) - 1, false};
        }
    }
    const auto same = [&](const uint64_t* other) {
        for (int i = 0; i < words_; ++i)
            if (other[i] != key[i]) return false;
        return true;
    };
    for (uint64_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
        const uint32_t entry = slots_[slot];
        if (entry == 0) {
            // The key must not point into keys_, since a vector cannot insert a range of its own
            // elements.
            keys_.insert(keys_.end(), key, key + words_);
            slots_[slot] = ++count_ | tag;
            if (count_ * 2 > slots_.size()) Grow();
            return {count_ - 1, true};
        }
        if ((entry & ~indexMask) == tag && same(At((entry & indexMask) - 1))) return {(entry & indexMask) - 1, false};
    }
}

void StateSet::Grow() {
    Size(slots_.size() * 2);
    for (uint32_t i = 0; i < count_; ++i) {
        const uint64_t hash = Hash(At(i));
        uint64_t slot = hash & mask_;
        while (slots_[slot] != 0) slot = (slot + 1) & mask_;
        // Stored keys are distinct, so none are compared here, but indexBits_ has changed and each
        // tag must be made anew.
        slots_[slot] = (i + 1) | Tag(hash);
    }
}

}  // namespace ws::solver
