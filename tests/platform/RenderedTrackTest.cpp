// A rendered track plays its intro once and then its loop for ever, entered where the intro leads into
// it; a file that is missing, damaged or made from another MIDI file or SoundFont is refused by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/RenderedTrack.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// Writes small tracks with WriteRenderedTrack, opens them with RenderedTrack::Open and pulls sound
// out through Render. Open is given the MIDI hash and SoundFont size the track should have been
// made from, and these must match what was written. The samples are numbered, so each value heard
// tells which frame of the intro or the loop it came from. Files live in a temporary directory
// that is removed after each test.
class RenderedTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("warpslide-rendered-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Left and right of frame k are k and -k: 1... for the intro, 1001... for the loop.
    static RenderedTrackData Sample(int introFrames, int loopFrames, int enter) {
        // The hash of "track" and the size 1234 are what the tests must hand to Open again for the
        // file to be accepted.
        RenderedTrackData t{.sampleRate = 44100, .midiHash = HashBytes("track"), .soundFontBytes = 1234, .enterFrame = static_cast<uint64_t>(enter)};
        // Samples are interleaved, left then right: an intro of two frames is 1, -1, 2, -2.
        for (int k = 0; k < introFrames; ++k) t.intro.insert(t.intro.end(), {static_cast<int16_t>(1 + k), static_cast<int16_t>(-1 - k)});
        for (int k = 0; k < loopFrames; ++k) t.loop.insert(t.loop.end(), {static_cast<int16_t>(1001 + k), static_cast<int16_t>(-1001 - k)});
        return t;
    }

    // Gives the path back even when writing failed; the failure is recorded and the test goes on.
    std::string Write(const RenderedTrackData& t, const std::string& name = "t.track") {
        const std::string path = (dir_ / name).string();
        std::string error;
        EXPECT_TRUE(WriteRenderedTrack(path, t, error)) << error;
        return path;
    }

    fs::path dir_;
};

// The left channel of what plays, in pieces of `piece` frames.
std::vector<int> Heard(RenderedTrack& track, int frames, int piece) {
    std::vector<int> left;
    // Two samples to a frame, so a piece of 3 frames needs 6.
    std::vector<int16_t> buffer(2 * static_cast<std::size_t>(piece));
    for (int done = 0; done < frames; done += piece) {
        EXPECT_TRUE(track.Render(buffer.data(), piece));
        for (int k = 0; k < piece; ++k) {
            left.push_back(buffer[2 * k]);
            // The mirrored right channel shows up swapped or shifted samples that the left channel
            // alone would hide.
            EXPECT_EQ(buffer[2 * k + 1], -buffer[2 * k]);
        }
    }
    // Whole pieces are rendered, which can overshoot: 19 frames in pieces of 3 take 7 pieces, or
    // 21 frames, and the last 2 are dropped.
    left.resize(static_cast<std::size_t>(frames));
    return left;
}

TEST_F(RenderedTrackTest, TheIntroPlaysOnceAndLeadsIntoTheLoopWhichComesRoundForEver) {
    struct Case {
        // With intro 5, loop 4 and enter 2 the track plays 1 to 5, then 1003 and 1004, then 1001
        // to 1004 over and over. The pieces are sized so that the joins also fall inside a single
        // Render call.
        int intro, loop, enter, piece;
    } cases[] = {{5, 4, 2, 1}, {5, 4, 2, 3}, {5, 4, 0, 7}, {0, 3, 1, 2}, {3000, 1500, 700, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "intro " << c.intro << ", loop " << c.loop << ", enter " << c.enter << ", pieces of " << c.piece);
        std::string why;
        auto track = RenderedTrack::Open(Write(Sample(c.intro, c.loop, c.enter)), HashBytes("track"), 1234, why);
        ASSERT_TRUE(track) << why;
        EXPECT_EQ(track->sampleRate(), 44100);
        std::vector<int> expected;
        for (int k = 0; k < c.intro; ++k) expected.push_back(1 + k);
        // Without an intro the loop starts where an intro would have led into it.
        for (int k = c.enter; k < c.loop; ++k) expected.push_back(1001 + k);
        // Later rounds start at loop frame 0; enter applies only to the first pass.
        for (int round = 0; round < 3; ++round)
            for (int k = 0; k < c.loop; ++k) expected.push_back(1001 + k);
        EXPECT_EQ(Heard(*track, static_cast<int>(expected.size()), c.piece), expected);
    }
}

TEST_F(RenderedTrackTest, AFileThatIsMissingDamagedOrMadeFromOtherFilesIsRefusedByName) {
    const std::string good = Write(Sample(10, 10, 3));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Writes the bytes as they are, past WriteRenderedTrack, so that a file it would not produce
    // can be tried.
    const auto variant = [&](const std::string& name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    // The short file lacks 4 bytes, exactly one frame, and the long one has 4 too many, so the
    // size has to match in both directions. The last two cases open the intact file with one wrong
    // source each, so either mismatch is enough to refuse it.
    struct Case {
        std::string path;
        uint64_t midiHash, fontBytes;
        std::string says;
    } cases[] = {
        {(dir_ / "none.track").string(), HashBytes("track"), 1234, "cannot be opened"},
        {variant("junk.track", "MThd, not a track at all, and long enough to hold a header of sixty-four bytes"), HashBytes("track"), 1234,
         "not a rendered track"},
        {variant("short.track", bytes.substr(0, bytes.size() - 4)), HashBytes("track"), 1234, "damaged"},
        {variant("long.track", bytes + "xxxx"), HashBytes("track"), 1234, "damaged"},
        {good, HashBytes("another track"), 1234, "another MIDI file or SoundFont"},
        {good, HashBytes("track"), 999, "another MIDI file or SoundFont"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + ": " + c.says);
        std::string why;
        EXPECT_FALSE(RenderedTrack::Open(c.path, c.midiHash, c.fontBytes, why));
        // The message must hold both the path and the cause.
        EXPECT_NE(why.find(c.path), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST_F(RenderedTrackTest, AFileCutShortWhilePlayingGoesSilentAndSaysSo) {
    const std::string path = Write(Sample(100, 100, 0));
    std::string why;
    auto track = RenderedTrack::Open(path, HashBytes("track"), 1234, why);
    ASSERT_TRUE(track) << why;
    // Cut after Open, so the check made at opening has already passed. Behind the 64 header bytes
    // 50 frames of 4 bytes remain: the first 40 can be read in full, the next 80 find only 10.
    fs::resize_file(path, 64 + 4 * 50);
    // Filled with ones, so the zero in the last frame shows that Render wrote silence there and
    // did not leave the buffer as it was.
    std::vector<int16_t> buffer(2 * 80, 1);
    EXPECT_TRUE(track->Render(buffer.data(), 40));
    EXPECT_FALSE(track->Render(buffer.data(), 80));
    EXPECT_EQ(buffer[2 * 79], 0);
}

TEST_F(RenderedTrackTest, ATrackWithoutALoopOrEnteringOutsideItIsNotWritten) {
    std::string error;
    // Frames of a loop of 5 are numbered 0 to 4, so entering at 5 is already outside. A refused
    // write must leave no file behind either.
    EXPECT_FALSE(WriteRenderedTrack((dir_ / "a.track").string(), Sample(10, 0, 0), error));
    EXPECT_FALSE(WriteRenderedTrack((dir_ / "b.track").string(), Sample(10, 5, 5), error));
    EXPECT_FALSE(fs::exists(dir_ / "a.track"));
    EXPECT_FALSE(fs::exists(dir_ / "b.track"));
}

}  // namespace
}  // namespace ws
