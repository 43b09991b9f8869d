// The synthesized effects: each sounds, is as long as it claims, never reaches full scale, starts and
// ends at rest, and is told apart from every other by its spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/HeadlessServices.h"

namespace ws::content {
namespace {

// Energy in 24 bands spaced evenly in pitch from 60 Hz to 16 kHz, normalised to unit length.
std::vector<double> BandProfile(const AudioClip& clip) {
    std::size_t n = 1;
    while (n < clip.Samples().size()) n *= 2;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < clip.Samples().size(); ++i) x[i] = clip.Samples()[i] / 32768.0;
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // iterative radix-2 FFT
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len *= 2) {
        const auto w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = x[i + k], v = x[i + k + len / 2] * wk;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
    constexpr int kBands = 24;
    std::vector<double> bands(kBands, 0.0);
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * clip.sampleRate / static_cast<double>(n);
        const int band = static_cast<int>(std::floor(kBands * std::log(hz / 60.0) / std::log(16000.0 / 60.0)));
        if (band >= 0 && band < kBands) bands[band] += std::norm(x[k]);
    }
    double length = 0.0;
    for (double& b : bands) {
        b = std::sqrt(b);
        length += b * b;
    }
    for (double& b : bands) b /= std::sqrt(length);
    return bands;
}

double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) dot += a[i] * b[i];
    return dot;
}

TEST(ClipsTest, EveryEffectSoundsForItsLengthBelowFullScale) {
    const GameClips& clips = Clips();
    std::set<std::string> names;
    for (const AudioClipPtr& clip : clips.effects()) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name);
        EXPECT_TRUE(names.insert(clip->name).second) << "two clips share a name";
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_FALSE(clip->Samples().empty());
        EXPECT_DOUBLE_EQ(clip->length, static_cast<double>(clip->Samples().size()) / clip->sampleRate);
        EXPECT_GE(clip->length, 0.05);
        EXPECT_LE(clip->length, 2.0);

        double sum = 0.0;
        int peak = 0;
        for (int16_t s : clip->Samples()) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        const double rms = std::sqrt(sum / static_cast<double>(clip->Samples().size())) / 32768.0;
        EXPECT_GT(rms, 0.01) << "silent";
        EXPECT_LT(peak, 32767 / 2 + 64) << "louder than -6 dBFS";  // effects sit on the music, never clip
        EXPECT_GT(peak, 32767 / 4) << "quieter than -12 dBFS";
        // A soft attack and a clean end: no step at either end.
        EXPECT_LT(std::abs(clip->Samples().front()), 2000);
        EXPECT_EQ(clip->Samples().back(), 0);
    }
}

// An echo dies away inside its clip: the last 20 ms of every effect are below -60 dBFS, so nothing is cut off
// while it still sounds.
TEST(ClipsTest, EveryEffectHasFallenSilentBeforeItEnds) {
    for (const AudioClipPtr& clip : Clips().effects()) {
        SCOPED_TRACE(clip->name);
        const std::size_t tail = static_cast<std::size_t>(clip->sampleRate / 50);
        const auto& samples = clip->Samples();
        ASSERT_GT(samples.size(), tail);
        int peak = 0;
        for (std::size_t i = samples.size() - tail; i < samples.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        EXPECT_LE(peak, 33) << "the last 20 ms peak at " << 20.0 * std::log10(std::max(peak, 1) / 32767.0) << " dBFS";
    }
}

TEST(ClipsTest, EveryEffectIsToldApartByItsSpectrum) {
    const auto effects = Clips().effects();
    std::vector<std::vector<double>> profiles;
    for (const auto& clip : effects) profiles.push_back(BandProfile(*clip));
    for (std::size_t a = 0; a < effects.size(); ++a)
        for (std::size_t b = a + 1; b < effects.size(); ++b)
            EXPECT_LT(Similarity(profiles[a], profiles[b]), 0.97) << effects[a]->name << " sounds like " << effects[b]->name;
}

TEST(ClipsTest, SynthesisIsTheSameEveryRun) {
    const GameClips again = MakeClips();
    const auto first = Clips().effects(), second = again.effects();
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i]->Samples(), second[i]->Samples()) << first[i]->name;
}

}  // namespace
}  // namespace ws::content

namespace ws::content {
namespace {

// Without a sound device nothing is synthesized: the headless backend plays a clip by its length.
TEST(ClipsTest, EffectsAreMadeOnlyWhenADeviceAsksForTheirSamples) {
    const GameClips fresh = MakeClips();
    Engine engine({.echoLog = false}, HeadlessServices());
    auto& source = engine.CreateObject("Effect").AddComponent<AudioSource>();
    for (const AudioClipPtr& clip : fresh.effects()) {
        source.clip = clip;
        source.Play();
        EXPECT_TRUE(source.isPlaying()) << clip->name;
        EXPECT_FALSE(clip->isMade_) << clip->name << " was synthesized for a run without sound";
    }
    const AudioClipPtr& swipe = fresh.swipe;
    const std::vector<int16_t>& samples = swipe->Samples();
    EXPECT_TRUE(swipe->isMade_);
    EXPECT_EQ(&samples, &swipe->Samples()) << "made once";
    EXPECT_EQ(samples, Clips().swipe->Samples());
}

}  // namespace
}  // namespace ws::content
