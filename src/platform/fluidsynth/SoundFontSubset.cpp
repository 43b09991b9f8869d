/*
 * Finds the preset data at the end of a SoundFont file, works out which presets a track can sound
 * with, and writes new preset data that holds only those. The layout is read first: its offsets
 * and preset list feed the other two steps, and the cut opens the file again by the path stored
 * there. Both readings go through the same split and check of the nine tables, so the copying code
 * can follow indices without testing them. The cut follows links downwards, from presets to
 * instruments to samples, then renumbers each link to fit the shorter tables.
 */
#include "platform/fluidsynth/SoundFontSubset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>

namespace ws {

namespace {

constexpr int kInstrumentGenerator = 41;  // a preset zone's instrument
constexpr int kSampleGenerator = 53;      // an instrument zone's sample
constexpr int kLinkedSampleTypes = 2 | 4 | 8;  // right, left and linked samples name their partner

// Takes the highest byte first and shifts it up: bytes 2C 01 with n = 2 give 0x012C, 300. The cast
// to uint8_t keeps a char of 0x80 or more from being sign-extended into the upper bits.
uint32_t Little(std::string_view b, std::size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}
// Overwrites in place, so the string must already reach at + n; bits of `v` above n bytes are
// dropped.
void PutLittle(std::string& b, std::size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    PutLittle(s, 0, v, 4);
    return s;
}

// The preset data's nine tables, each a run of fixed-size records ending in a terminal one.
struct Table {
    const char* id;
    std::size_t record;
};
// The order is both the order the file must have and that of the enumerators below. CutLevel and
// Linked also count on it: from a header table, the bags are one further on, the modulators two
// and the generators three.
constexpr std::array<Table, 9> kTables{{{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22}, {"ibag", 4}, {"imod", 10}, {"igen", 4}, {"shdr", 46}}};
enum { kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr };

// Holds views only: the string given to SplitPresetData must outlive it, unchanged.
struct PresetData {
    std::array<std::string_view, 9> tables;  // the records of each table, terminal one included
    std::size_t count(int t) const { return tables[t].size() / kTables[t].record; }
    std::string_view record(int t, std::size_t i) const { return tables[t].substr(i * kTables[t].record, kTables[t].record); }
};

// The body of the LIST pdta chunk (after "pdta") split into its tables; false unless all nine are
// there, in order, of whole records, and their indices run forward within the next table.
bool SplitPresetData(std::string_view body, PresetData& data) {
    std::size_t at = 0;
    for (std::size_t t = 0; t < kTables.size(); ++t) {
        if (body.size() - at < 8 || body.substr(at, 4) != kTables[t].id) return false;
        const uint32_t size = Little(body, at + 4, 4);
        at += 8;
        // An empty table is refused because later code takes count - 1 to reach the terminal
        // record, which would wrap round at zero.
        if (body.size() - at < size || size % kTables[t].record != 0 || size == 0) return false;
        data.tables[t] = body.substr(at, size);
        at += size;
    }
    // A header's bag index (presets at 24, instruments at 20), and a bag's generator and modulator indices.
    const auto runsForward = [&](int headers, std::size_t bagAt, int bags) {
        // Neighbours in order plus a terminal header that names the last bag put every index in
        // range: with 3 bag records the terminal header must hold 2, so no earlier header can
        // exceed 2.
        for (std::size_t i = 0; i + 1 < data.count(headers); ++i)
            if (Little(data.record(headers, i), bagAt, 2) > Little(data.record(headers, i + 1), bagAt, 2)) return false;
        return Little(data.record(headers, data.count(headers) - 1), bagAt, 2) + 1 == data.count(bags);
    };
    const auto bagsRunForward = [&](int bags, int mods, int gens) {
        // The same reasoning for the two indices in a bag, generators at byte 0 and modulators at
        // byte 2, each checked against its own table.
        for (std::size_t i = 0; i + 1 < data.count(bags); ++i) {
            const std::string_view a = data.record(bags, i), b = data.record(bags, i + 1);
            if (Little(a, 0, 2) > Little(b, 0, 2) || Little(a, 2, 2) > Little(b, 2, 2)) return false;
        }
        const std::string_view last = data.record(bags, data.count(bags) - 1);
        return Little(last, 0, 2) + 1 == data.count(gens) && Little(last, 2, 2) + 1 == data.count(mods);
    };
    // Every zone's instrument and sample is one the file has.
    const auto linksWithin = [&](int gens, int op, std::size_t limit) {
        // `limit` leaves out the terminal record, which is no real instrument or sample: with 5
        // instrument records, links 0 to 3 pass and 4 fails.
        for (std::size_t g = 0; g < data.count(gens); ++g) {
            const std::string_view gen = data.record(gens, g);
            if (Little(gen, 0, 2) == static_cast<uint32_t>(op) && Little(gen, 2, 2) >= limit) return false;
        }
        return true;
    };
    return runsForward(kPhdr, 24, kPbag) && runsForward(kInst, 20, kIbag) && bagsRunForward(kPbag, kPmod, kPgen) &&
           bagsRunForward(kIbag, kImod, kIgen) && linksWithin(kPgen, kInstrumentGenerator, data.count(kInst) - 1) &&
           linksWithin(kIgen, kSampleGenerator, data.count(kShdr) - 1);
}

// False on a short read, which also leaves the stream failed; it must be cleared before it is used
// again.
bool ReadAt(std::ifstream& in, uint64_t at, std::size_t n, std::string& out) {
    out.resize(n);
    in.seekg(static_cast<std::streamoff>(at));
    in.read(out.data(), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

// The records of the kept headers of one level (presets or instruments) with their bags, generators
// and modulators, the generator `link` (instrument or sample) renumbered through `renumber`.
struct Level {
    std::string headers, bags, mods, gens;
};
// `kept` must hold no terminal header, since record k + 1 marks where the bags of k end.
// `renumber` must cover every link in the kept zones, or at() throws; Linked over the same headers
// collects exactly those.
Level CutLevel(const PresetData& d, int headerTable, std::size_t bagAt, const std::vector<std::size_t>& kept, int link,
               const std::map<uint32_t, uint32_t>& renumber) {
    const int bagTable = headerTable + 1, modTable = headerTable + 2, genTable = headerTable + 3;
    Level out;
    // Records written so far, and so the new index of the next one. Kept headers with 2 and 3 bags
    // get bag indices 0 and 2, and the terminal header gets 5.
    uint32_t bags = 0, mods = 0, gens = 0;
    const auto addHeader = [&](std::string_view record) {
        std::string h(record);
        PutLittle(h, bagAt, bags, 2);
        out.headers += h;
    };
    for (std::size_t k : kept) {
        addHeader(d.record(headerTable, k));
        const uint32_t from = Little(d.record(headerTable, k), bagAt, 2), to = Little(d.record(headerTable, k + 1), bagAt, 2);
        for (uint32_t b = from; b < to; ++b) {
            const std::string_view bag = d.record(bagTable, b), next = d.record(bagTable, b + 1);
            std::string newBag(4, '\0');
            // Written before this bag's generators and modulators are copied, while the counters
            // still name its first ones.
            PutLittle(newBag, 0, gens, 2);
            PutLittle(newBag, 2, mods, 2);
            out.bags += newBag;
            ++bags;
            for (uint32_t g = Little(bag, 0, 2); g < Little(next, 0, 2); ++g, ++gens) {
                std::string gen(d.record(genTable, g));
                if (Little(gen, 0, 2) == static_cast<uint32_t>(link)) PutLittle(gen, 2, renumber.at(Little(gen, 2, 2)), 2);
                out.gens += gen;
            }
            for (uint32_t m = Little(bag, 2, 2); m < Little(next, 2, 2); ++m, ++mods) out.mods += d.record(modTable, m);
        }
    }
    addHeader(d.record(headerTable, d.count(headerTable) - 1));  // the terminal header
    std::string endBag(4, '\0');
    PutLittle(endBag, 0, gens, 2);
    PutLittle(endBag, 2, mods, 2);
    out.bags += endBag;
    out.mods += d.record(modTable, d.count(modTable) - 1);
    out.gens += d.record(genTable, d.count(genTable) - 1);
    return out;
}

// The values of generator `op` in the zones of the kept headers, each once, in order.
std::vector<uint32_t> Linked(const PresetData& d, int headerTable, std::size_t bagAt, const std::vector<std::size_t>& kept, int op) {
    std::set<uint32_t> found;
    for (std::size_t k : kept) {
        const uint32_t from = Little(d.record(headerTable, k), bagAt, 2), to = Little(d.record(headerTable, k + 1), bagAt, 2);
        for (uint32_t b = from; b < to; ++b)
            for (uint32_t g = Little(d.record(headerTable + 1, b), 0, 2); g < Little(d.record(headerTable + 1, b + 1), 0, 2); ++g) {
                const std::string_view gen = d.record(headerTable + 3, g);
                if (Little(gen, 0, 2) == static_cast<uint32_t>(op)) found.insert(Little(gen, 2, 2));
            }
    }
    return {found.begin(), found.end()};
}

}  // namespace

// `error` is written only for kBroken. For kWhole the preset list stays empty, as it is filled
// only once the tables have passed their checks.
SoundFontRead ReadSoundFontLayout(const std::string& path, SoundFontLayout& layout, std::string& error) {
    layout = SoundFontLayout{};
    layout.path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "it cannot be read";
        return SoundFontRead::kBroken;
    }
    std::string head;
    const bool headRead = ReadAt(in, 0, 12, head);
    // A file under 12 bytes leaves the stream failed, and the seek to its end would then do
    // nothing.
    in.clear();
    in.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
    // The stated length leaves out the first 8 bytes: a file of 1000 bytes must say 992. The sum
    // is made in 64 bits so that a length near 4 GB cannot wrap.
    if (!headRead || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "sfbk" || Little(head, 4, 4) + 8ull != fileSize) {
        error = "it is not a whole SoundFont 2 file";
        return SoundFontRead::kBroken;
    }
    // INFO, sdta and pdta chunks; the preset data must come last so that everything before it stays.
    uint64_t at = 12;
    std::string chunk;
    while (at + 12 <= fileSize) {
        if (!ReadAt(in, at, 12, chunk)) break;
        const uint64_t size = Little(chunk, 4, 4);
        // Chunk bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        // The test below lets the padding byte be absent at the very end of the file.
        const uint64_t next = at + 8 + size + (size & 1);
        if (next > fileSize + (size & 1)) break;
        if (chunk.substr(0, 4) == "LIST" && chunk.substr(8, 4) == "pdta") {
            if (at + 8 + size != fileSize) return SoundFontRead::kWhole;
            std::string body;
            PresetData data;
            // size - 4 cannot wrap: the loop ensures 12 bytes from `at`, and the chunk ends
            // exactly at the file's end, so size is at least 4.
            if (!ReadAt(in, at + 12, size - 4, body) || !SplitPresetData(body, data)) return SoundFontRead::kWhole;
            layout.presetDataAt = at;
            layout.presetDataSize = 8 + size;
            for (std::size_t i = 0; i + 1 < data.count(kPhdr); ++i)
                layout.presets.push_back({static_cast<int>(Little(data.record(kPhdr, i), 22, 2)), static_cast<int>(Little(data.record(kPhdr, i), 20, 2))});
            return SoundFontRead::kCut;
        }
        at = next;
    }
    error = "it is cut short: it has no preset data";
    return SoundFontRead::kBroken;
}

std::optional<std::set<PresetNumber>> PresetsPlayed(const MidiSummary& track, const std::vector<PresetNumber>& available) {
    if (track.choosesBanks) return std::nullopt;
    const std::set<PresetNumber> have(available.begin(), available.end());
    std::set<PresetNumber> played;
    for (int channel = 0; channel < 16; ++channel) {
        // Channels count from 0, so 9 is the tenth, the percussion channel.
        const int bank = channel == 9 ? kDrumBank : 0;
        for (int program = 0; program < 128; ++program) {
            if (!track.programs[channel].test(program)) continue;
            const PresetNumber wanted{bank, program}, fallback{bank, 0};
            // Program 30 on a melodic channel gives bank 0 program 30, or program 0 of that bank
            // if 30 is missing. When neither is there, nothing is added.
            if (have.count(wanted)) played.insert(wanted);
            else if (have.count(fallback)) played.insert(fallback);
        }
    }
    return played;
}

// Reads and checks the tables anew instead of relying on the earlier reading, as the file may have
// changed since. `cut` is touched only after that succeeds; numbers in `keep` that the file lacks
// are passed over.
bool CutSoundFontTo(const SoundFontLayout& layout, const std::set<PresetNumber>& keep, CutSoundFont& cut, std::string& error) {
    std::ifstream in(layout.path, std::ios::binary);
    std::string head, body;
    PresetData d;
    if (!in || !ReadAt(in, 0, 12, head) || !ReadAt(in, layout.presetDataAt + 12, layout.presetDataSize - 12, body) || !SplitPresetData(body, d)) {
        error = "it cannot be read again";
        return false;
    }
    std::vector<std::size_t> presets;
    for (std::size_t i = 0; i + 1 < d.count(kPhdr); ++i)
        if (keep.count({static_cast<int>(Little(d.record(kPhdr, i), 22, 2)), static_cast<int>(Little(d.record(kPhdr, i), 20, 2))})) presets.push_back(i);
    const std::vector<uint32_t> instruments = Linked(d, kPhdr, 24, presets, kInstrumentGenerator);
    std::vector<std::size_t> keptInstruments(instruments.begin(), instruments.end());
    std::vector<uint32_t> samples = Linked(d, kInst, 20, keptInstruments, kSampleGenerator);
    // A stereo sample's partner comes with it.
    const std::size_t sampleCount = d.count(kShdr) - 1;
    std::set<uint32_t> withPartners(samples.begin(), samples.end());
    // Goes through the list while adding to the set, so a partner is brought in but its own
    // partner is not followed. The range test is needed because SplitPresetData does not check
    // partner numbers.
    for (uint32_t s : samples) {
        const std::string_view h = d.record(kShdr, s);
        if ((Little(h, 44, 2) & kLinkedSampleTypes) && Little(h, 38, 2) < sampleCount) withPartners.insert(Little(h, 38, 2));
    }
    samples.assign(withPartners.begin(), withPartners.end());
    std::map<uint32_t, uint32_t> instrumentNumber, sampleNumber;
    // The new number is the position among those kept: instruments 3, 7 and 12 become 0, 1 and 2,
    // so a zone naming 7 will name 1.
    for (std::size_t i = 0; i < instruments.size(); ++i) instrumentNumber[instruments[i]] = static_cast<uint32_t>(i);
    for (std::size_t i = 0; i < samples.size(); ++i) sampleNumber[samples[i]] = static_cast<uint32_t>(i);

    const Level p = CutLevel(d, kPhdr, 24, presets, kInstrumentGenerator, instrumentNumber);
    const Level i = CutLevel(d, kInst, 20, keptInstruments, kSampleGenerator, sampleNumber);
    std::string sampleHeaders;
    for (uint32_t s : samples) {
        std::string h(d.record(kShdr, s));
        if (Little(h, 44, 2) & kLinkedSampleTypes) {
            const auto partner = sampleNumber.find(Little(h, 38, 2));
            // Only the partner's number changes in a sample header; the sample bytes keep their
            // offsets. A partner that was not kept becomes 0, as its old number could lie outside
            // the shorter table.
            PutLittle(h, 38, partner == sampleNumber.end() ? 0 : partner->second, 2);
        }
        sampleHeaders += h;
    }
    sampleHeaders += d.record(kShdr, d.count(kShdr) - 1);

    // Must match kTables entry for entry, since the loop below pairs names with contents by
    // position. The record sizes there are all even, so no table needs a padding byte.
    const std::array<const std::string*, 9> tables{&p.headers, &p.bags, &p.mods, &p.gens, &i.headers, &i.bags, &i.mods, &i.gens, &sampleHeaders};
    std::string list = "pdta";
    for (std::size_t t = 0; t < tables.size(); ++t) list += std::string(kTables[t].id) + Le32(static_cast<uint32_t>(tables[t]->size())) + *tables[t];
    cut.presetData = "LIST" + Le32(static_cast<uint32_t>(list.size())) + list;
    cut.path = layout.path;
    cut.keptBytes = layout.presetDataAt;
    cut.riffHeader = head;
    // Comes after presetData and keptBytes are set, because size() adds them. With 1000 bytes kept
    // and 200 new ones the length is 1192; the 12 header bytes replace the first kept ones and are
    // not counted again.
    PutLittle(cut.riffHeader, 4, static_cast<uint32_t>(cut.size() - 8), 4);
    return true;
}

}  // namespace ws
