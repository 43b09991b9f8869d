// FNV-1a, 64 bits: a quick hash that tells one file's bytes from another's (which MIDI file a track was
// rendered from, whether a kept file is whole). It catches damage, not tampering.
#pragma once

#include <cstdint>
#include <string_view>

namespace ws {

constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;

// Goes on from `hash`, so pieces hashed one after another hash as their bytes together.
constexpr uint64_t HashBytes(std::string_view bytes, uint64_t hash = kHashStart) {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

}  // namespace ws
