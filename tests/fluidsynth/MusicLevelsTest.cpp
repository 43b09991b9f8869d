// The three tracks as the game renders them (FluidSynth, the game's SoundFont and gain), measured by
// BS.1770 loudness: within 1 LU of each other, so a change of track never jumps in loudness; their peaks
// under full scale (the page's build-time render would clip), and about -14 dBFS in the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "platform/openal/MusicStream.h"
#include "platform/fluidsynth/MidiRenderer.h"
#include "support/Loudness.h"

namespace ws {
namespace {

constexpr int kRate = 44100;
constexpr float kMusicVolume = 0.15f;  // the music source's volume while music is on

struct Level {
    std::string track;
    double lufs = 0.0;
    double peak = 0.0;
};

// Once through each track, and its last notes' tails.
const std::vector<Level>& Levels() {
    static const std::vector<Level> levels = [] {
        std::vector<Level> out;
        std::string error;
        auto renderer = MidiRenderer::Create("/usr/share/sounds/sf2/TimGM6mb.sf2", kRate, error);
        if (!renderer) return out;
        std::vector<float> piece(2 * 4096);
        for (const AudioClipPtr& clip : content::Clips().music) {
            if (!renderer->Start(clip->midiFile, false, clip->length, error)) return std::vector<Level>{};
            test::LoudnessMeter meter(kRate, 2);
            const int pieces = static_cast<int>((clip->length + 2.0) * kRate / 4096.0);
            for (int i = 0; i < pieces; ++i) {
                renderer->Render(piece.data(), 4096);
                meter.Add(piece.data(), 4096);
            }
            out.push_back({clip->name, meter.Integrated(), meter.peak()});
        }
        return out;
    }();
    return levels;
}

double Db(double amplitude) { return 20.0 * std::log10(amplitude); }

TEST(MusicLevelsTest, TheTracksAreEquallyLoud) {
    const auto& levels = Levels();
    ASSERT_EQ(levels.size(), content::Clips().music.size()) << "a track could not be rendered";
    double quietest = 1e9, loudest = -1e9;
    for (const Level& l : levels) {
        std::printf("%-16s %6.1f LUFS, peak %5.1f dBFS\n", l.track.c_str(), l.lufs, Db(l.peak));
        quietest = std::min(quietest, l.lufs);
        loudest = std::max(loudest, l.lufs);
    }
    EXPECT_LE(loudest - quietest, 1.0) << "the tracks differ by " << loudest - quietest << " LU";
}

TEST(MusicLevelsTest, TheTracksPeakUnderFullScaleAndAboutMinus14InTheMix) {
    const auto& levels = Levels();
    ASSERT_FALSE(levels.empty());
    for (const Level& l : levels) {
        SCOPED_TRACE(l.track);
        EXPECT_LT(Db(l.peak), -0.5) << "the render clips";
        const double mixed = Db(l.peak * kMusicVolume * MusicStream::kLevel);
        EXPECT_GT(mixed, -16.0);
        EXPECT_LT(mixed, -12.0);
    }
}

}  // namespace
}  // namespace ws
