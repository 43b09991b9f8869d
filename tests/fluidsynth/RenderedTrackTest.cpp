// A rendered track plays its intro once and then its loop for ever, entered where the intro leads into
// it, each to its exact frame through the compression; a file that is missing, damaged (cut, grown, or a
// byte changed anywhere) or made from another MIDI file or SoundFont is refused by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <fstream>
#include <string>
#include <vector>

#include "platform/RenderedTrack.h"
#include "platform/fluidsynth/TrackEncoding.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

class RenderedTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("warpslide-rendered-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Frame k of the intro is a 2 kHz tone, of the loop a 3 kHz one, each from its own start, on the left and
    // upside down on the right: a frame out of place is far off (a quarter of the tone at 2 kHz).
    static int16_t Tone(double hz, int k) { return static_cast<int16_t>(std::lrint(8000.0 * std::sin(2.0 * std::numbers::pi * hz * k / 44100.0))); }
    static RenderedTrackData Sample(int introFrames, int loopFrames, int enter) {
        RenderedTrackData t{.sampleRate = 44100, .midiHash = HashBytes("track"), .soundFontBytes = 1234, .enterFrame = static_cast<uint64_t>(enter)};
        for (int k = 0; k < introFrames; ++k) t.intro.insert(t.intro.end(), {Tone(2000, k), static_cast<int16_t>(-Tone(2000, k))});
        for (int k = 0; k < loopFrames; ++k) t.loop.insert(t.loop.end(), {Tone(3000, k), static_cast<int16_t>(-Tone(3000, k))});
        return t;
    }

    std::string Write(const RenderedTrackData& t, const std::string& name = "t.track") {
        const std::string path = (dir_ / name).string();
        std::string error;
        EXPECT_TRUE(WriteRenderedTrack(path, t, error)) << error;
        return path;
    }

    fs::path dir_;
};

// What plays, in pieces of `piece` frames.
std::vector<int16_t> Heard(RenderedTrack& track, std::size_t frames, int piece) {
    std::vector<int16_t> heard;
    std::vector<int16_t> buffer(2 * static_cast<std::size_t>(piece));
    while (heard.size() < 2 * frames) {
        EXPECT_TRUE(track.Render(buffer.data(), piece));
        heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    heard.resize(2 * frames);
    return heard;
}

TEST_F(RenderedTrackTest, TheIntroPlaysOnceAndLeadsIntoTheLoopWhichComesRoundForEver) {
    struct Case {
        int intro, loop, enter, piece;
    } cases[] = {{3000, 1500, 700, 1024}, {4410, 2205, 1000, 7}, {0, 3000, 1000, 512}, {20000, 9000, 0, 1000}, {9000, 20000, 15000, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "intro " << c.intro << ", loop " << c.loop << ", enter " << c.enter << ", pieces of " << c.piece);
        const RenderedTrackData t = Sample(c.intro, c.loop, c.enter);
        std::string why;
        auto track = RenderedTrack::Open(Write(t), HashBytes("track"), 1234, why);
        ASSERT_TRUE(track) << why;
        EXPECT_EQ(track->sampleRate(), 44100);
        std::vector<int16_t> expected = t.intro;
        // Without an intro the loop starts where an intro would have led into it.
        expected.insert(expected.end(), t.loop.begin() + 2 * c.enter, t.loop.end());
        for (int round = 0; round < 3; ++round) expected.insert(expected.end(), t.loop.begin(), t.loop.end());
        const std::vector<int16_t> heard = Heard(*track, expected.size() / 2, c.piece);
        // Compressed, every stretch of 256 frames is within a tenth of the tone's level of what was written.
        constexpr std::size_t kStretch = 256;
        for (std::size_t at = 0; at + kStretch <= heard.size() / 2; at += kStretch) {
            double error = 0.0;
            for (std::size_t i = 2 * at; i < 2 * (at + kStretch); ++i) error += std::pow(heard[i] - expected[i], 2);
            ASSERT_LT(std::sqrt(error / (2 * kStretch)), 0.1 * 8000 / std::sqrt(2.0)) << "frames " << at << " on";
        }
    }
}

TEST_F(RenderedTrackTest, AFileThatIsMissingDamagedOrMadeFromOtherFilesIsRefusedByName) {
    const std::string good = Write(Sample(3000, 3000, 3));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto variant = [&](const std::string& name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    const auto changed = [&](std::size_t at) {
        std::string copy = bytes;
        copy[at] = static_cast<char>(copy[at] ^ 0x10);
        return copy;
    };
    struct Case {
        std::string path;
        uint64_t midiHash, fontBytes;
        std::string says;
    } cases[] = {
        {(dir_ / "none.track").string(), HashBytes("track"), 1234, "cannot be opened"},
        {variant("junk.track", "MThd, not a track at all, and long enough to hold a header of ninety-six bytes, which takes a sentence as long as this one"),
         HashBytes("track"), 1234, "not a rendered track"},
        {variant("short.track", bytes.substr(0, bytes.size() - 4)), HashBytes("track"), 1234, "damaged"},
        {variant("long.track", bytes + "xxxx"), HashBytes("track"), 1234, "damaged"},
        {variant("changed.track", changed(bytes.size() / 2)), HashBytes("track"), 1234, "damaged: its checksum does not match"},
        {variant("changed-end.track", changed(bytes.size() - 1)), HashBytes("track"), 1234, "damaged: its checksum does not match"},
        {variant("changed-count.track", changed(40)), HashBytes("track"), 1234, "damaged: its checksum does not match"},
        {good, HashBytes("another track"), 1234, "another MIDI file or SoundFont"},
        {good, HashBytes("track"), 999, "another MIDI file or SoundFont"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + ": " + c.says);
        std::string why;
        EXPECT_FALSE(RenderedTrack::Open(c.path, c.midiHash, c.fontBytes, why));
        EXPECT_NE(why.find(c.path), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST_F(RenderedTrackTest, AFileCutShortWhilePlayingGoesSilentAndSaysSo) {
    const RenderedTrackData t = Sample(40000, 3000, 0);
    const std::string path = Write(t);
    std::string why;
    auto track = RenderedTrack::Open(path, HashBytes("track"), 1234, why);
    ASSERT_TRUE(track) << why;
    fs::resize_file(path, 96 + EncodeVorbis(t.intro, 44100, 1).size() / 2);
    std::vector<int16_t> buffer(2 * 40000, 1);
    EXPECT_TRUE(track->Render(buffer.data(), 1000));
    EXPECT_FALSE(track->Render(buffer.data(), 40000));
    EXPECT_EQ(buffer[2 * 39999], 0);
}

TEST_F(RenderedTrackTest, ATrackWithoutALoopOrEnteringOutsideItIsNotWritten) {
    std::string error;
    EXPECT_FALSE(WriteRenderedTrack((dir_ / "a.track").string(), Sample(1000, 0, 0), error));
    EXPECT_FALSE(WriteRenderedTrack((dir_ / "b.track").string(), Sample(1000, 500, 500), error));
    EXPECT_FALSE(fs::exists(dir_ / "a.track"));
    EXPECT_FALSE(fs::exists(dir_ / "b.track"));
}

}  // namespace
}  // namespace ws
