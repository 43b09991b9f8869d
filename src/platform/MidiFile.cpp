/*
 * The bytes are walked once from front to back: `ReadMidi` checks the header, then hands each
 * track chunk to `ReadTrack`, which follows the events and stops at the first fault. Tracks are
 * read in file order because the tempo map and the table of program ticks are carried from one to
 * the next. Times are kept in ticks until the last track is read, since any track may change the
 * tempo; `Seconds` then converts them. Each failure sets `error` and returns false.
 */
#include "platform/MidiFile.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace ws {

namespace {

constexpr int kMostTracks = 256;

// A cursor over the file's bytes. `Byte`, `Big` and `Skip` check nothing, so the caller must first
// ask `left` or compare `at` with the end of the chunk.
class Bytes {
public:
    Bytes(std::string_view bytes) : b_(bytes) {}
    // Subtracting from the size avoids the overflow that adding a huge `n` to the position could
    // bring. It relies on the position not being past the end.
    bool left(std::size_t n) const { return b_.size() - at_ >= n; }
    std::size_t at() const { return at_; }
    uint8_t Byte() { return static_cast<uint8_t>(b_[at_++]); }
    // Reads the most significant byte first, so 0x01 0xE0 gives 480. More than four bytes would
    // push the first ones out of the result.
    uint32_t Big(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | Byte();
        return v;
    }
    void Skip(std::size_t n) { at_ += n; }
    void Back() { --at_; }
    // A variable-length quantity of at most four bytes, within `end`.
    std::optional<uint32_t> Varlen(std::size_t end) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_ >= end) return std::nullopt;
            const uint8_t c = Byte();
            // Each byte gives seven bits, and its top bit says that another follows: 0x81 0x48 is
            // 1 * 128 + 72 = 200. Running into `end` and a fourth byte that still asks for more
            // both give no value.
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80)) return v;
        }
        return std::nullopt;
    }

private:
    std::string_view b_;
    std::size_t at_ = 0;
};

// The tick at which each channel has surely had a program: the player sends a track's events before the
// next track's, so a program change counts for the later tracks' notes at or after its tick.
using ProgramTicks = std::array<std::optional<uint64_t>, 16>;

// What one track adds to the totals, in ticks. `firstNote` stays empty for a track without notes,
// so that it is not mistaken for a note at tick 0.
struct TrackRead {
    uint64_t endTick = 0;
    std::optional<uint64_t> firstNote;
    int notes = 0;
};

// One track's events from `b` up to `end`; the tempo changes go to `tempos`.
bool ReadTrack(Bytes& b, std::size_t end, int number, TrackRead& track, std::map<uint64_t, uint32_t>& tempos, ProgramTicks& programAt,
               MidiSummary& summary, std::string& error) {
    const std::string name = "track " + std::to_string(number);
    uint64_t tick = 0;
    uint8_t running = 0;
    // Only the end-of-track mark leaves this loop with success. Running out of bytes, here or
    // through one of the breaks below, ends at the error after the loop.
    while (b.at() < end) {
        const std::optional<uint32_t> delta = b.Varlen(end);
        if (!delta) {
            error = name + " is cut short: a time runs past the end of its chunk";
            return false;
        }
        tick += *delta;
        if (b.at() >= end) break;
        uint8_t status = b.Byte();
        if (status < 0x80) {  // running status: the byte was the first data byte
            if (running == 0) {
                error = name + " is not MIDI: a data byte comes before any status at byte " + std::to_string(b.at() - 1);
                return false;
            }
            // The status of the last channel event is used again and the byte is put back to be
            // read as data. After 0x90 0x3C 0x40, a time followed by 0x3E 0x40 is another note on
            // the same channel.
            status = running;
            b.Back();
        }
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            // Meta and system-exclusive events cancel running status, so the next channel event
            // must bring its own status byte.
            running = 0;
            if (status != 0xFF) summary.choosesBanks = true;
            uint8_t type = 0;
            if (status == 0xFF) {
                if (b.at() >= end) break;
                type = b.Byte();
            }
            const std::optional<uint32_t> length = b.Varlen(end);
            // `Varlen` does not read past `end`, so the subtraction cannot wrap. A length reaching
            // beyond the chunk counts as a track cut short.
            if (!length || end - b.at() < *length) break;
            if (status == 0xFF && type == 0x2F) {
                if (*length != 0) {  // the synthesizer's player spins on that too
                    error = name + " is not MIDI: its end-of-track mark holds " + std::to_string(*length) + " bytes, not 0";
                    return false;
                }
                track.endTick = tick;
                // Moving to the chunk's end also puts the cursor where `ReadMidi` expects the next
                // chunk.
                b.Skip(end - b.at());  // anything after the end mark is not played
                return true;
            }
            // Meta events of a fixed length: the synthesizer's player spins on one of another length.
            if (status == 0xFF) {
                const std::map<uint8_t, std::pair<uint32_t, const char*>> fixed = {
                    {0x51, {3, "tempo"}}, {0x54, {5, "SMPTE offset"}}, {0x58, {4, "time signature"}}, {0x59, {2, "key signature"}}};
                if (const auto it = fixed.find(type); it != fixed.end() && *length != it->second.first) {
                    error = name + " is not MIDI: its " + it->second.second + " event holds " + std::to_string(*length) + " bytes, not " +
                            std::to_string(it->second.first);
                    return false;
                }
            }
            if (status == 0xFF && type == 0x51) {
                // The length was checked to be 3 just above, so these bytes are there. They hold
                // microseconds a beat: 0x07 0xA1 0x20 is 500000, or 120 beats a minute.
                const uint32_t tempo = b.Big(3);
                if (tempo == 0) {
                    error = name + " is not MIDI: a tempo of 0 microseconds a beat";
                    return false;
                }
                // The map is shared by all tracks, and of two changes at the same tick the one
                // read later stands.
                tempos[tick] = tempo;
                continue;
            }
            b.Skip(*length);
            continue;
        }
        if (status >= 0xF0) {
            error = name + " is not MIDI: the system message " + std::to_string(status) + " has no place in a file";
            return false;
        }
        running = status;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two. A wrong count here would put the reading of all later events out of step.
        const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (end - b.at() < data) break;
        const uint8_t key = b.Byte();
        const uint8_t velocity = data == 2 ? b.Byte() : 0;
        if (key >= 0x80 || velocity >= 0x80) {
            error = name + " is not MIDI: a data byte above 127 at byte " + std::to_string(b.at() - 1);
            return false;
        }
        const int channel = status & 0x0F;
        // A note-on with velocity 0 is MIDI's other way to write a note-off, so it is not counted.
        if ((status & 0xF0) == 0x90 && velocity > 0) {
            ++track.notes;
            if (!track.firstNote) track.firstNote = tick;
            // The channel still has program 0 if no program change read so far lies at or before
            // this tick. Had an earlier track set one at tick 480, a note at 240 would add program
            // 0 and a note at 480 would not.
            if (!programAt[channel] || *programAt[channel] > tick) summary.programs[channel].set(0);
        }
        if ((status & 0xF0) == 0xC0) {
            summary.programs[channel].set(key);
            // The earliest tick is kept. Within a track time does not run backwards, but a later
            // track may select a program sooner than an earlier one did.
            if (!programAt[channel] || *programAt[channel] > tick) programAt[channel] = tick;
        }
        // Controllers 0 and 32 are the two halves of a bank select; here `key` holds the
        // controller and `velocity` its value. A value of 0 does not set the flag.
        if ((status & 0xF0) == 0xB0 && (key == 0 || key == 32) && velocity != 0) summary.choosesBanks = true;
    }
    error = name + " is cut short: it has no end-of-track mark";
    return false;
}

// Seconds at `tick`, through the tempo changes (120 beats a minute until the first).
double Seconds(uint64_t tick, const std::map<uint64_t, uint32_t>& tempos, int division) {
    double seconds = 0.0;
    uint64_t from = 0;
    uint32_t tempo = 500000;
    for (const auto& [at, next] : tempos) {
        // A change at `tick` itself affects only the time after it. With 480 ticks a beat and a
        // change to 250000 at tick 480, tick 960 comes at 0.5 + 0.25 = 0.75 seconds.
        if (at >= tick) break;
        seconds += static_cast<double>(at - from) * tempo / 1e6 / division;
        from = at;
        tempo = next;
    }
    return seconds + static_cast<double>(tick - from) * tempo / 1e6 / division;
}

}  // namespace

bool ReadMidi(std::string_view bytes, MidiSummary& summary, std::string& error) {
    // Old results are cleared first, but a later failure can leave the summary partly filled, so
    // its values count only when the result is true.
    summary = {};
    Bytes b(bytes);
    // The smallest header is 14 bytes: the four letters, a length of four bytes and three fields
    // of two bytes each.
    if (!b.left(14) || bytes.substr(0, 4) != "MThd") {
        error = "not a Standard MIDI File: it does not begin with MThd";
        return false;
    }
    b.Skip(4);
    const uint32_t headerLength = b.Big(4);
    if (headerLength < 6 || !b.left(headerLength)) {
        error = "not a Standard MIDI File: its header is cut short";
        return false;
    }
    const uint32_t format = b.Big(2), declared = b.Big(2), division = b.Big(2);
    // A header may be longer than its six known bytes; the rest is passed over so that the first
    // track is found.
    b.Skip(headerLength - 6);
    if (format > 2) {
        error = "not a Standard MIDI File: format " + std::to_string(format) + " is none of 0, 1 and 2";
        return false;
    }
    // Time in frames of a second (SMPTE) is valid, but the synthesizer's player spins on it for ever.
    if (division & 0x8000) {
        error = "it counts time in SMPTE frames, which the synthesizer cannot play";
        return false;
    }
    const int ticksPerBeat = static_cast<int>(division);
    if (ticksPerBeat == 0) {
        error = "not a Standard MIDI File: its division of time is 0";
        return false;
    }
    if (declared == 0 || declared > kMostTracks) {
        error = "the file declares " + std::to_string(declared) + " tracks; a track file has 1 to " + std::to_string(kMostTracks);
        return false;
    }
    std::map<uint64_t, uint32_t> tempos;
    std::vector<TrackRead> tracks;
    ProgramTicks programAt{};
    // A chunk needs 8 bytes for its kind and length, so a shorter remainder ends the loop and the
    // count below reports the lacking tracks. Bytes after the last declared track are not looked
    // at.
    while (static_cast<int>(tracks.size()) < static_cast<int>(declared) && b.left(8)) {
        const bool isTrack = bytes.substr(b.at(), 4) == "MTrk";
        b.Skip(4);
        const uint32_t length = b.Big(4);
        const int number = static_cast<int>(tracks.size()) + 1;
        if (!b.left(length) && isTrack) {
            error = "track " + std::to_string(number) + " is cut short: its chunk claims " + std::to_string(length) + " bytes and the file holds " +
                    std::to_string(bytes.size() - b.at());
            return false;
        }
        // The format lets a reader skip chunks of other kinds, but the synthesizer's player misreads them
        // and spins: the tracks must come first.
        if (!isTrack) {
            error = "track " + std::to_string(number) + " is not MIDI: a chunk of another kind comes before it";
            return false;
        }
        TrackRead track;
        // The chunk is known to fit in the file by now, so `ReadTrack` can treat its end as a hard
        // limit.
        if (!ReadTrack(b, b.at() + length, number, track, tempos, programAt, summary, error)) return false;
        tracks.push_back(track);
    }
    if (tracks.size() < declared) {
        error = "the file declares " + std::to_string(declared) + " tracks and holds " + std::to_string(tracks.size());
        return false;
    }
    // Every tempo change has been gathered by now, so a tick in one track is timed correctly even
    // when the changes stand in another.
    const auto seconds = [&](uint64_t tick) { return Seconds(tick, tempos, ticksPerBeat); };
    std::optional<uint64_t> firstNote;
    uint64_t endTick = 0;
    for (const TrackRead& t : tracks) {
        summary.notes += t.notes;
        // The music lasts until the latest end mark of all the tracks, and its first note is the
        // earliest in any of them.
        endTick = std::max(endTick, t.endTick);
        if (t.firstNote && (!firstNote || *t.firstNote < *firstNote)) firstNote = t.firstNote;
    }
    summary.tracks = static_cast<int>(tracks.size());
    summary.length = seconds(endTick);
    if (!firstNote) {
        error = "it holds no notes";
        return false;
    }
    summary.firstNote = seconds(*firstNote);
    // This happens when all end marks stand at tick 0, even if notes were found there.
    if (summary.length <= 0.0) {
        error = "it lasts no time: every track ends where it starts";
        return false;
    }
    if (summary.length > kLongestTrack) {
        error = "it lasts " + std::to_string(static_cast<long long>(summary.length)) + " s, longer than the hour a track may";
        return false;
    }
    return true;
}

}  // namespace ws
