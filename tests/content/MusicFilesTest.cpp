// The music tracks as files: Standard MIDI Files whose end-of-track mark falls at the length the clip
// claims, at 80 to 100 beats a minute, 50 to 80 s long, with every note ended before the loop point, so
// a track loops with nothing left hanging.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/Clips.h"

namespace ws::content {
namespace {

struct Track {
    bool read = false;
    int division = 0;               // ticks a beat
    uint32_t tempo = 500000;        // microseconds a beat; one tempo for the whole piece
    uint32_t endTick = 0;           // the latest end-of-track mark
    int hanging = 0;                // notes still on at their track's end
    int notes = 0;
};

uint32_t Varlen(const std::vector<uint8_t>& b, std::size_t& at) {
    uint32_t v = 0;
    while (at < b.size()) {
        const uint8_t c = b[at++];
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) break;
    }
    return v;
}

Track Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    Track t;
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd") return t;
    const int tracks = b[10] << 8 | b[11];
    t.division = b[12] << 8 | b[13];
    std::size_t at = 14;
    for (int n = 0; n < tracks && at + 8 <= b.size(); ++n) {
        const std::size_t size = static_cast<std::size_t>(b[at + 4]) << 24 | b[at + 5] << 16 | b[at + 6] << 8 | b[at + 7];
        const std::size_t end = at + 8 + size;
        at += 8;
        uint32_t tick = 0;
        uint8_t status = 0;
        std::map<int, int> on;  // channel * 128 + key -> count
        while (at < end) {
            tick += Varlen(b, at);
            if (b[at] & 0x80) status = b[at++];
            if (status == 0xFF) {
                const uint8_t type = b[at++];
                const uint32_t len = Varlen(b, at);
                if (type == 0x51) t.tempo = static_cast<uint32_t>(b[at] << 16 | b[at + 1] << 8 | b[at + 2]);
                if (type == 0x2F) t.endTick = std::max(t.endTick, tick);
                at += len;
            } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80) {
                const int key = (status & 0x0F) * 128 + b[at], velocity = b[at + 1];
                at += 2;
                if ((status & 0xF0) == 0x90 && velocity > 0) {
                    ++on[key];
                    ++t.notes;
                } else if (on[key] > 0) {
                    --on[key];
                }
            } else {
                at += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            }
        }
        for (const auto& [key, count] : on) t.hanging += count;
        at = end;
    }
    t.read = true;
    return t;
}

TEST(MusicFilesTest, EveryTrackLoopsCleanlyAtTheLengthItClaims) {
    for (const AudioClipPtr& clip : Clips().music) {
        SCOPED_TRACE(clip->midiFile);
        EXPECT_TRUE(clip->samples.empty()) << "music is streamed, not held";
        const Track t = Read(clip->midiFile);
        ASSERT_TRUE(t.read);
        ASSERT_GT(t.division, 0);
        const double bpm = 60e6 / t.tempo;
        const double seconds = t.endTick / static_cast<double>(t.division) * t.tempo / 1e6;
        EXPECT_GE(bpm, 80.0);
        EXPECT_LE(bpm, 100.0);
        EXPECT_NEAR(seconds, clip->length, 0.001);
        EXPECT_GE(seconds, 50.0);
        EXPECT_LE(seconds, 80.0);
        EXPECT_GT(t.notes, 100);
        EXPECT_EQ(t.hanging, 0) << "notes left on at the loop point";
    }
}

}  // namespace
}  // namespace ws::content
