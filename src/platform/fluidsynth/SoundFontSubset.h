// A SoundFont cut down to the presets some tracks play. FluidSynth keeps every preset of a font it
// loads, each zone with its whole table of generators (about 2 KB a zone): TimGM6mb's 136 presets cost
// 4.6 MB though the game's tracks play 11 of them. The cut font keeps the file's bytes before its preset
// data as they are (the samples among them, at the same offsets) and new preset data holding only the
// kept presets, their instruments and their samples' headers, so each kept preset sounds as it did.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/MidiFile.h"

namespace ws {

struct PresetNumber {
    int bank = 0;
    int program = 0;
    auto operator<=>(const PresetNumber&) const = default;
};

// The drum kits' bank, which the percussion channel (the tenth) plays from.
inline constexpr int kDrumBank = 128;

// Where a SoundFont 2 file keeps its preset data, read from its chunks.
struct SoundFontLayout {
    std::string path;
    uint64_t presetDataAt = 0;  // offset of the preset data's LIST chunk, the file's last
    uint64_t presetDataSize = 0;  // the whole chunk, header included
    std::vector<PresetNumber> presets;  // every preset of the file, in its order
};

enum class SoundFontRead {
    kCut,      // `layout` is filled: the file can be cut down
    kWhole,    // a SoundFont laid out otherwise, or with tables that do not add up: load it whole
    kBroken,   // no SoundFont: unreadable, not RIFF, or cut short; `error` says why ("it is ...")
};

SoundFontRead ReadSoundFontLayout(const std::string& path, SoundFontLayout& layout, std::string& error);

// The presets a track can sound with on a synthesizer holding `available`: the programs its melodic
// channels select in bank 0 and those of its percussion channel among the drum kits, each falling back
// to program 0 of its bank when missing, as the synthesizer does. Nothing (every preset may sound) for
// a track that selects banks or sends system-exclusive messages.
std::optional<std::set<PresetNumber>> PresetsPlayed(const MidiSummary& track, const std::vector<PresetNumber>& available);

// The file's first bytes and its new preset data for a font of only `keep`'s presets; false, with
// `error` set, when the file cannot be read again.
struct CutSoundFont {
    std::string path;        // the file
    std::string riffHeader;  // the file's first 12 bytes with the new length
    uint64_t keptBytes = 0;  // bytes of the file kept as they are, the first 12 replaced by riffHeader
    std::string presetData;  // the new LIST chunk that follows them
    uint64_t size() const { return keptBytes + presetData.size(); }
};
bool CutSoundFontTo(const SoundFontLayout& layout, const std::set<PresetNumber>& keep, CutSoundFont& cut, std::string& error);

}  // namespace ws
