// A shipped track rendered ahead of time sounds as the synthesizer plays it live: its intro is the
// live first time through, to the last bit of 16-bit sound; its loop lasts as long as the track; and
// no join (into the loop, and round it) steps further than the music itself does from one frame to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "platform/fluidsynth/MidiRenderer.h"
#include "platform/fluidsynth/TrackRendering.h"

namespace ws {
namespace {

constexpr int kRate = 44100;
const std::string kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

int Step(const std::vector<int16_t>& a, std::size_t i, const std::vector<int16_t>& b, std::size_t j) {
    return std::max(std::abs(a[2 * i] - b[2 * j]), std::abs(a[2 * i + 1] - b[2 * j + 1]));
}

TEST(TrackRenderingTest, ARenderedTrackIsTheLiveFirstTimeThroughThenLoopsWithoutAJoinHeard) {
    const TrackCut cut{};
    for (const AudioClipPtr& clip : content::Clips().music) {
        SCOPED_TRACE(clip->midiFile);
        RenderedTrackData t;
        std::string error;
        ASSERT_TRUE(RenderLoopedTrack(clip->midiFile, kSoundFont, kRate, t, error)) << error;
        const std::size_t introFrames = t.intro.size() / 2, loopFrames = t.loop.size() / 2;
        const std::size_t introJoin = static_cast<std::size_t>(cut.introSeconds * kRate);
        EXPECT_EQ(introFrames, introJoin + cut.joinFrames);
        EXPECT_EQ(t.enterFrame, introFrames);
        EXPECT_NEAR(static_cast<double>(loopFrames), clip->length * kRate, 64.0) << "the synthesizer comes round a block at a time";

        auto live = MidiRenderer::Create(kSoundFont, kRate, error);
        ASSERT_TRUE(live && live->Start(clip->midiFile, true, clip->length, error)) << error;
        std::vector<float> heard(2 * introJoin);
        for (std::size_t at = 0; at < introJoin; at += 1024) live->Render(heard.data() + 2 * at, static_cast<int>(std::min<std::size_t>(1024, introJoin - at)));
        for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(t.intro[i], heard[i] * 32768.0f, 0.5f) << "sample " << i;

        int largest = 0;
        for (std::size_t k = 1; k < loopFrames; ++k) largest = std::max(largest, Step(t.loop, k - 1, t.loop, k));
        EXPECT_LE(Step(t.intro, introFrames - 1, t.loop, t.enterFrame), largest) << "into the loop";
        EXPECT_LE(Step(t.loop, loopFrames - 1, t.loop, 0), largest) << "round the loop";
    }
}

TEST(TrackRenderingTest, ATrackTheSynthesizerWouldRefuseIsNotRenderedAndSaysWhy) {
    for (const std::string file : {"cut-track.mid", "no-time.mid", "missing.mid"}) {
        const std::string path = std::string(WS_FIXTURES_DIR) + "/music/" + file;
        RenderedTrackData t;
        std::string error;
        EXPECT_FALSE(RenderLoopedTrack(path, kSoundFont, kRate, t, error)) << file;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    RenderedTrackData t;
    std::string error;
    EXPECT_FALSE(RenderLoopedTrack(content::Clips().music[0]->midiFile, "/nowhere/font.sf2", kRate, t, error));
    EXPECT_NE(error.find("/nowhere/font.sf2"), std::string::npos) << error;
}

}  // namespace
}  // namespace ws
