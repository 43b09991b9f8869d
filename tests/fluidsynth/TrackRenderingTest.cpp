// A shipped track rendered ahead of time sounds as the synthesizer plays it live: its intro is the
// live first time through, to the last bit of 16-bit sound; its loop lasts as long as the track; and
// no join (into the loop, and round it) steps further than the music itself does from one frame to the next.
// The shipped file plays it compressed: as loud, with the same peaks, and its joins no larger a step than
// the track's own common ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "platform/RenderedTrack.h"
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

double Rms(const int16_t* from, std::size_t samples) {
    double sum = 0.0;
    for (std::size_t i = 0; i < samples; ++i) sum += static_cast<double>(from[i]) * from[i];
    return std::sqrt(sum / static_cast<double>(samples));
}

double Peak(const int16_t* from, std::size_t samples) {
    int peak = 0;
    for (std::size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(static_cast<int>(from[i])));
    return peak;
}

double Db(double a, double b) { return 20.0 * std::log10(a / b); }

TEST(TrackRenderingTest, AShippedFilePlaysTheRenderingAsLoudWithTheSamePeaksAndNoJoinHeard) {
    for (const AudioClipPtr& clip : content::Clips().music) {
        SCOPED_TRACE(clip->renderedFile);
        RenderedTrackData t;
        std::string error;
        ASSERT_TRUE(RenderLoopedTrack(clip->midiFile, kSoundFont, kRate, t, error)) << error;
        auto file = RenderedTrack::Open(clip->renderedFile, t.midiHash, t.soundFontBytes, error);
        ASSERT_TRUE(file) << error;
        // The intro, then the loop from where it is entered, round once more, and into a third time.
        const std::size_t introFrames = t.intro.size() / 2, loopFrames = t.loop.size() / 2;
        const std::size_t intoLoop = introFrames, roundAt = intoLoop + loopFrames - t.enterFrame;
        std::vector<int16_t> heard(2 * (roundAt + loopFrames + kRate));
        ASSERT_TRUE(file->Render(heard.data(), static_cast<int>(heard.size() / 2)));
        const int16_t* loop = heard.data() + 2 * roundAt;  // the whole loop as played

        EXPECT_NEAR(Db(Rms(heard.data(), t.intro.size()), Rms(t.intro.data(), t.intro.size())), 0.0, 0.2) << "intro, dB";
        EXPECT_NEAR(Db(Rms(loop, t.loop.size()), Rms(t.loop.data(), t.loop.size())), 0.0, 0.2) << "loop, dB";
        EXPECT_NEAR(Db(Peak(heard.data(), t.intro.size()), Peak(t.intro.data(), t.intro.size())), 0.0, 0.2) << "intro peak, dB";
        EXPECT_NEAR(Db(Peak(loop, t.loop.size()), Peak(t.loop.data(), t.loop.size())), 0.0, 0.2) << "loop peak, dB";
        // Frame for frame what was rendered, under noise well below the music (the codec's, which it hides).
        std::vector<int16_t> error16(t.loop.size());
        for (std::size_t i = 0; i < t.loop.size(); ++i) error16[i] = static_cast<int16_t>(std::clamp(loop[i] - t.loop[i], -32768, 32767));
        EXPECT_LT(Db(Rms(error16.data(), error16.size()), Rms(t.loop.data(), t.loop.size())), -12.0) << "noise against the music, dB";

        std::vector<int> steps;
        for (std::size_t k = 1; k < loopFrames; ++k) steps.push_back(Step(heard, roundAt + k - 1, heard, roundAt + k));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
        const int common = steps[steps.size() * 99 / 100];
        EXPECT_LE(Step(heard, intoLoop - 1, heard, intoLoop), common) << "into the loop";
        EXPECT_LE(Step(heard, roundAt - 1, heard, roundAt), common) << "round the loop";
        EXPECT_LE(Step(heard, roundAt + loopFrames - 1, heard, roundAt + loopFrames), common) << "round the loop again";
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
