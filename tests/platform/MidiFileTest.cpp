// Music files read through before the synthesizer sees them: the shipped tracks pass, and a file that
// would hang the music or play nothing is refused with what is wrong with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/MidiFile.h"

namespace ws {
namespace {

// Runs ReadMidi over whole files held as strings and checks either the MidiSummary it fills or the
// exact message it refuses with. Shipped tracks and fixtures come from disk through Read, while
// the smaller cases are put together byte by byte by two builders that add the header and chunk
// lengths. Refusals are compared as complete strings, so the wording, track numbers and byte
// offsets in a message are all held fixed. A file that Read cannot open gives an empty string,
// which shows up as a failed expectation and not as an exception.
std::string Read(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(MidiFileTest, TheShippedTracksAreWholeAndLastAMinuteOrSo) {
    for (const char* track : {"circuit", "drift", "glow"}) {
        MidiSummary summary;
        std::string error;
        // ASSERT ends the test at the first refused track, so the ranges below are checked only on
        // a summary that was accepted.
        ASSERT_TRUE(ReadMidi(Read(std::string(WS_SOURCE_DIR) + "/assets/music/" + track + ".mid"), summary, error)) << track << ": " << error;
        EXPECT_GT(summary.notes, 50) << track;
        EXPECT_LT(summary.firstNote, 1.0) << track;
        EXPECT_GT(summary.length, 40.0) << track;
        EXPECT_LT(summary.length, 120.0) << track;
    }
}

// One fixture under music/ and the whole message it must be refused with; a part of the message is
// not enough to match.
struct Refused {
    const char* file;
    const char* says;
};

class RefusedMidiTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedMidiTest, SaysWhatIsWrong) {
    MidiSummary summary;
    std::string error;
    EXPECT_FALSE(ReadMidi(Read(std::string(WS_FIXTURES_DIR) + "/music/" + GetParam().file), summary, error));
    EXPECT_EQ(error, GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedMidiTest,
                         ::testing::Values(Refused{"empty-track.mid", "it holds no notes"},
                                           Refused{"no-time.mid", "it lasts no time: every track ends where it starts"},
                                           Refused{"tempo-length.mid", "track 5 is not MIDI: its tempo event holds 0 bytes, not 3"},
                                           Refused{"foreign-chunks.mid", "track 1 is not MIDI: a chunk of another kind comes before it"},
                                           Refused{"end-mark-length.mid", "track 5 is not MIDI: its end-of-track mark holds 9 bytes, not 0"},
                                           Refused{"smpte-time.mid", "it counts time in SMPTE frames, which the synthesizer cannot play"},
                                           Refused{"cut-track.mid", "track 3 is cut short: its chunk claims 635 bytes and the file holds 290"}),
                         [](const ::testing::TestParamInfo<Refused>& param) {
                             // Test names in gtest may hold only letters, digits and underscores,
                             // so the extension and the hyphens go: "empty-track.mid" becomes
                             // "emptytrack". Two fixtures that differ only in hyphens would
                             // collide.
                             std::string name = std::filesystem::path(param.param.file).stem().string();
                             std::erase(name, '-');
                             return name;
                         });

TEST(MidiFileTest, HeadersAndEventsThatAreNotMidiAreRefused) {
    // Format 0, one track, 0x01e0 = 480 ticks to the quarter note. The length 14 is spelled out
    // because a plain literal would end at its first zero byte.
    const std::string header = std::string("MThd\0\0\0\6\0\0\0\1\1\xe0", 14);
    // Puts the events in one MTrk chunk with a big-endian length, of which only the low two bytes
    // are filled, so up to 65535 bytes fit. No end-of-track mark is added, which lets a case leave
    // it out.
    const auto track = [&](const std::string& events) {
        const auto n = events.size();
        return header + "MTrk" + std::string{'\0', '\0', static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)} + events;
    };
    // Byte 23 counts from zero: 14 header bytes, 8 of chunk head, one of time, then the stray
    // 0x3c. In the last case the time 8f ff ff 7f is 33554431 ticks; at 480 ticks a beat and the
    // default half second a beat that is 34952.5 s, reported as 34952.
    const struct {
        std::string bytes;
        const char* says;
    } cases[] = {
        {"RIFF....", "not a Standard MIDI File: it does not begin with MThd"},
        {header, "the file declares 1 tracks and holds 0"},
        {track(std::string("\0\x3c\x64", 3)), "track 1 is not MIDI: a data byte comes before any status at byte 23"},
        {track(std::string("\0\x90\x3c\x64\x83\x80\x80\x80\x00", 9)), "track 1 is cut short: a time runs past the end of its chunk"},
        {track(std::string("\0\x90\x3c\x64\x10\x80\x3c\x00", 8)), "track 1 is cut short: it has no end-of-track mark"},
        {track(std::string("\0\x90\x3c\x64\x8f\xff\xff\x7f\x80\x3c\x00\0\xff\x2f\0", 15)), "it lasts 34952 s, longer than the hour a track may"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy this one.
        MidiSummary summary;
        std::string error;
        EXPECT_FALSE(ReadMidi(c.bytes, summary, error)) << c.says;
        EXPECT_EQ(error, c.says);
    }
}

// A format 1 file of the given tracks' events, each ended by its end-of-track mark.
std::string TracksOf(const std::vector<std::string>& tracks) {
    // The track count is taken from the list, so the header agrees with the chunks that follow; it
    // goes into a single byte. The division is 480 ticks again.
    std::string file = std::string("MThd\0\0\0\6\0\1\0", 11) + static_cast<char>(tracks.size()) + std::string("\1\xe0", 2);
    for (const std::string& events : tracks) {
        // The mark comes zero ticks after the last event, so it adds no length to the track.
        const std::string body = events + std::string("\0\xff\x2f\0", 4);
        const auto n = body.size();
        file += "MTrk" + std::string{'\0', '\0', static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)} + body;
    }
    return file;
}

// The (channel, program) pairs a summary holds.
std::set<std::pair<int, int>> Programs(const MidiSummary& summary) {
    // Both numbers count from zero, so channel 10 comes out as 9. The set makes the comparison
    // independent of the order in which the programs were met.
    std::set<std::pair<int, int>> out;
    for (int channel = 0; channel < 16; ++channel)
        for (int program = 0; program < 128; ++program)
            if (summary.programs[channel].test(program)) out.insert({channel, program});
    return out;
}

// Tracks are merged by tick, and at the same tick the earlier track goes first. A note before any
// program change sounds with program 0, and a change is recorded even when no note follows it: a
// note at tick 0 with program 5 at tick 96 (0x60) gives both {0, 0} and {0, 5}, whichever track
// holds the change.
TEST(MidiFileTest, TheProgramsEachChannelSoundsWith) {
    const std::string note0 = std::string("\0\x90\x3c\x64\x60\x80\x3c\0", 8);  // channel 1: a beat of middle C
    const std::string program5 = std::string("\0\xc0\x05", 3);
    const std::string drums = std::string("\0\x99\x24\x64\x60\x89\x24\0", 8);  // channel 10: a kick
    const struct {
        const char* what;
        std::vector<std::string> tracks;
        std::set<std::pair<int, int>> programs;
        // True for a nonzero value in bank controller 0 or 0x20 and for the system-exclusive
        // message; selecting bank 0 leaves it false.
        bool choosesBanks;
    } cases[] = {
        {"a program, then notes", {program5 + note0}, {{0, 5}}, false},
        {"notes before the program: program 0 first", {note0 + program5}, {{0, 0}, {0, 5}}, false},
        {"no program at all", {note0}, {{0, 0}}, false},
        {"the program in an earlier track at the same tick", {program5, note0}, {{0, 5}}, false},
        {"the program in a later track at the same tick", {note0, program5}, {{0, 0}, {0, 5}}, false},
        {"a program later in time in an earlier track", {std::string("\x60\xc0\x05", 3), note0}, {{0, 0}, {0, 5}}, false},
        {"the percussion channel", {drums}, {{9, 0}}, false},
        {"bank 0 selected", {std::string("\0\xb0\x00\x00", 4) + program5 + note0}, {{0, 5}}, false},
        {"another bank selected", {std::string("\0\xb0\x00\x01", 4) + program5 + note0}, {{0, 5}}, true},
        {"a fine bank selected", {std::string("\0\xb0\x20\x02", 4) + note0}, {{0, 0}}, true},
        {"a system-exclusive message", {std::string("\0\xf0\x05\x7e\x7f\x09\x01\xf7", 8) + note0}, {{0, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MidiSummary summary;
        std::string error;
        ASSERT_TRUE(ReadMidi(TracksOf(c.tracks), summary, error)) << error;
        EXPECT_EQ(Programs(summary), c.programs);
        EXPECT_EQ(summary.choosesBanks, c.choosesBanks);
    }
}

}  // namespace
}  // namespace ws
