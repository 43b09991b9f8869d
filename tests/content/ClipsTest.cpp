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
#include "content/EffectSounds.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/HeadlessServices.h"

namespace ws::content {
namespace {

// The power of a clip's samples in each frequency bin of an FFT as long as the clip (zero-padded).
struct Spectrum {
    double binHz = 0.0;
    std::vector<double> power;  // bins 0 .. n/2

    double Between(double fromHz, double toHz) const {
        double sum = 0.0;
        for (std::size_t k = 1; k < power.size(); ++k) {
            const double hz = static_cast<double>(k) * binHz;
            if (hz >= fromHz && hz < toHz) sum += power[k];
        }
        return sum;
    }
    double Total() const { return Between(0.0, 1e9); }
};

Spectrum SpectrumOf(const std::vector<int16_t>& samples, int sampleRate) {
    std::size_t n = 1;
    while (n < samples.size()) n *= 2;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < samples.size(); ++i) x[i] = samples[i] / 32768.0;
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
    Spectrum s{.binHz = static_cast<double>(sampleRate) / static_cast<double>(n), .power = std::vector<double>(n / 2 + 1)};
    for (std::size_t k = 0; k <= n / 2; ++k) s.power[k] = std::norm(x[k]);
    return s;
}

// Energy in 24 bands spaced evenly in pitch from 60 Hz to 16 kHz, normalised to unit length.
std::vector<double> BandProfile(const AudioClip& clip) {
    const Spectrum spectrum = SpectrumOf(clip.Samples(), clip.sampleRate);
    constexpr int kBands = 24;
    std::vector<double> bands(kBands, 0.0);
    for (std::size_t k = 1; k + 1 < spectrum.power.size(); ++k) {
        const double hz = static_cast<double>(k) * spectrum.binHz;
        const int band = static_cast<int>(std::floor(kBands * std::log(hz / 60.0) / std::log(16000.0 / 60.0)));
        if (band >= 0 && band < kBands) bands[band] += spectrum.power[k];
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

// The game plays the swipe at a random pitch up to 3: what lands above 8 kHz there is what the clip holds
// above a third of that, and it is rolled off, while the whoosh itself stays in the band below.
TEST(ClipsTest, TheSwipeHoldsNothingHarshEvenAtItsHighestPitch) {
    const AudioClip& swipe = *Clips().swipe;
    const Spectrum spectrum = SpectrumOf(swipe.Samples(), swipe.sampleRate);
    const double top = sounds::kSwipeTop / sounds::kSwipeHighestPitch;  // 2.67 kHz
    const double total = spectrum.Total();
    ASSERT_GT(total, 0.0);
    const auto db = [&](double part) { return 10.0 * std::log10(std::max(part, 1e-12) / total); };
    EXPECT_LT(db(spectrum.Between(top, 1e9)), -15.0) << "energy above " << sounds::kSwipeTop << " Hz at pitch 3";
    EXPECT_LT(db(spectrum.Between(1.5 * top, 1e9)), -30.0) << "energy above " << 1.5 * sounds::kSwipeTop << " Hz at pitch 3";
    EXPECT_GT(db(spectrum.Between(300.0, top)), -1.0) << "the whoosh is not where it should be";
}

// 10 ms RMS levels of a clip, from its start.
std::vector<double> Contour(const std::vector<int16_t>& samples, int sampleRate) {
    const std::size_t window = static_cast<std::size_t>(sampleRate / 100);
    std::vector<double> out;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        out.push_back(std::sqrt(sum / static_cast<double>(window)) / 32768.0);
    }
    return out;
}

// The strongest frequency of a stretch of a clip.
double LoudestHz(const std::vector<int16_t>& samples, int sampleRate, double from, double to) {
    const std::vector<int16_t> part(samples.begin() + static_cast<std::ptrdiff_t>(from * sampleRate), samples.begin() + static_cast<std::ptrdiff_t>(to * sampleRate));
    const Spectrum spectrum = SpectrumOf(part, sampleRate);
    std::size_t best = 1;
    for (std::size_t k = 1; k < spectrum.power.size(); ++k)
        if (spectrum.power[k] > spectrum.power[best]) best = k;
    return static_cast<double>(best) * spectrum.binHz;
}

// The teleporter's win and the unit's lift always start in the same frame, so they must be heard as one
// sound: struck together, on the same note, peaking as one effect does, and one unbroken swell rather
// than a sound and a second one after a gap.
TEST(ClipsTest, TheTwoTeleportSoundsAreHeardAsOne) {
    const AudioClip& win = *Clips().teleportWin;
    const AudioClip& lift = *Clips().teleportLift;
    ASSERT_EQ(win.sampleRate, lift.sampleRate);
    const int rate = win.sampleRate;
    std::vector<int> both(std::max(win.Samples().size(), lift.Samples().size()), 0);
    for (std::size_t i = 0; i < win.Samples().size(); ++i) both[i] += win.Samples()[i];
    for (std::size_t i = 0; i < lift.Samples().size(); ++i) both[i] += lift.Samples()[i];
    int peak = 0;
    for (int s : both) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 32767 / 2 + 64) << "together louder than one effect, -6 dBFS";

    // Each layer is under way within 15 ms of the other: -30 dB under the pair's peak.
    const auto onset = [&](const std::vector<int16_t>& samples) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (std::abs(samples[i]) > peak / 32) return static_cast<double>(i) / rate;
        return 1e9;
    };
    EXPECT_LT(onset(win.Samples()), 0.015);
    EXPECT_LT(onset(lift.Samples()), 0.015) << "the lift starts after the win";

    // Both open on a C (the win an octave over the lift): the same pitch class, not two keys.
    const auto pitchClass = [](double hz) { return static_cast<int>(std::lround(12.0 * std::log2(hz / 261.63))) % 12; };
    EXPECT_EQ(pitchClass(LoudestHz(win.Samples(), rate, 0.0, 0.1)), 0);
    EXPECT_EQ(pitchClass(LoudestHz(lift.Samples(), rate, 0.0, 0.1)), 0);

    // One swell: the pair's loudness never dips 12 dB under what it was before and comes back up after, as
    // a sound followed by a second one would.
    std::vector<int16_t> sum(both.size());
    for (std::size_t i = 0; i < both.size(); ++i) sum[i] = static_cast<int16_t>(std::clamp(both[i], -32768, 32767));
    const std::vector<double> contour = Contour(sum, rate);
    std::vector<double> after(contour.size() + 1, 0.0);
    for (std::size_t w = contour.size(); w-- > 0;) after[w] = std::max(after[w + 1], contour[w]);
    double before = 0.0;
    for (std::size_t w = 0; w < contour.size(); ++w) {
        before = std::max(before, contour[w]);
        EXPECT_GE(4.0 * contour[w], std::min(before, after[w])) << "a gap at " << w * 10 << " ms";
    }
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
