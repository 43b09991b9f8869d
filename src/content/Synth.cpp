#include "content/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ws::content::synth {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr int kTableSize = 4096;

// A sine table read with linear interpolation: every effect together must be made in a few milliseconds.
const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[i] = static_cast<float>(std::sin(kTau * i / kTableSize));
        return t;
    }();
    return table;
}

// Sine of a phase measured in turns, [0, 1).
float Sine(double phase) {
    const auto& table = SineTable();
    const double at = phase * kTableSize;
    const int i = static_cast<int>(at);
    const float frac = static_cast<float>(at - i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

double Wrap(double phase) { return phase - std::floor(phase); }

float Oscillator(Wave wave, double phase) {
    switch (wave) {
        case Wave::Triangle:  // its first odd harmonics only: a sharp corner would alias
            return Sine(phase) - Sine(Wrap(3.0 * phase)) / 9.0f + Sine(Wrap(5.0 * phase)) / 25.0f;
        case Wave::Soft:
            return Sine(phase) + 0.22f * Sine(Wrap(3.0 * phase)) + 0.08f * Sine(Wrap(5.0 * phase));
        case Wave::Sine:
        case Wave::Noise: break;
    }
    return Sine(phase);
}

}  // namespace

double Pitch(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

Mix::Mix(double seconds) : samples_(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f) {}

void Mix::Add(const Note& note) {
    const auto begin = static_cast<std::size_t>(std::lround(note.start * kSampleRate));
    const auto count = static_cast<std::size_t>(std::lround(note.length * kSampleRate));
    const std::size_t end = std::min(samples_.size(), begin + count);
    if (begin >= end) return;

    const double to = note.to > 0.0 ? note.to : note.from;
    const double slide = std::pow(to / note.from, 1.0 / static_cast<double>(count));  // per sample
    const Envelope& env = note.envelope;
    const double attack = std::max(1.0, env.attack * kSampleRate);
    const double fall = std::exp(-1.0 / (std::max(env.decay, 1e-4) * kSampleRate));
    const double release = std::max(1.0, env.release * kSampleRate);

    double freq = note.from, phase = 0.0, vibrato = 0.0, decay = 1.0;
    double low = 0.0, band = 0.0;  // the noise's band-pass filter
    for (std::size_t i = begin; i < end; ++i) {
        const double n = static_cast<double>(i - begin);
        const double left = static_cast<double>(end - i);
        double amp = std::min(1.0, n / attack) * std::min(1.0, left / release) * decay;
        if (n >= attack) decay *= fall;
        double f = freq;
        if (note.vibratoDepth > 0.0) {
            f *= 1.0 + note.vibratoDepth * Sine(vibrato);
            vibrato = Wrap(vibrato + note.vibratoHz / kSampleRate);
        }
        float value = 0.0f;
        if (note.wave == Wave::Noise) {
            noiseState_ ^= noiseState_ << 13;
            noiseState_ ^= noiseState_ >> 17;
            noiseState_ ^= noiseState_ << 5;
            const double white = static_cast<double>(noiseState_) / 2147483648.0 - 1.0;
            const double g = 2.0 * std::sin(std::numbers::pi * std::min(f, kSampleRate / 6.0) / kSampleRate);
            low += g * band;
            band += g * (white - low - 0.9 * band);
            value = static_cast<float>(band);
            amp *= 1.6;  // a band of noise is quieter than a tone of the same gain
        } else {
            value = Oscillator(note.wave, phase);
            phase = Wrap(phase + f / kSampleRate);
        }
        samples_[i] += static_cast<float>(amp * note.gain) * value;
        freq *= slide;
    }
}

void Mix::Echo(double delay, double feedback) {
    const auto lag = static_cast<std::size_t>(std::lround(delay * kSampleRate));
    if (lag == 0) return;
    for (std::size_t i = lag; i < samples_.size(); ++i) samples_[i] += static_cast<float>(feedback) * samples_[i - lag];
    // The repeats would ring on past the clip's end: they die away over its last two delays instead, so
    // the clip has fallen silent when it stops.
    const std::size_t fade = std::min(samples_.size(), std::max<std::size_t>(2 * lag, kSampleRate * 3 / 20));
    for (std::size_t k = 0; k < fade; ++k) {
        const float left = static_cast<float>(k) / static_cast<float>(fade);  // 1 at the fade's start, 0 at the end
        samples_[samples_.size() - 1 - k] *= left * left;
    }
}

void Mix::LowPass(double cutoffHz) {
    const float a = static_cast<float>(1.0 - std::exp(-kTau * cutoffHz / kSampleRate));
    float y = 0.0f;
    for (float& s : samples_) s = y += a * (s - y);
}

void Mix::SteepLowPass(double cutoffHz) {
    // Two biquad sections whose poles lie on the Butterworth circle (Q = 0.541 and 1.307).
    const double w = kTau * cutoffHz / kSampleRate, cw = std::cos(w), sw = std::sin(w);
    for (double q : {0.5411961, 1.3065630}) {
        const double alpha = sw / (2.0 * q), a0 = 1.0 + alpha;
        const double b0 = (1.0 - cw) / 2.0 / a0, b1 = (1.0 - cw) / a0, a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (float& s : samples_) {
            const double x = s, y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            s = static_cast<float>(y);
        }
    }
}

void Mix::Level(double peak) {
    const double loudest = Peak();
    if (loudest > 0.0) Scale(peak / loudest);
}

void Mix::Scale(double factor) {
    for (float& s : samples_) s *= static_cast<float>(factor);
}

double Mix::Peak() const {
    float loudest = 0.0f;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    return loudest;
}

void Mix::Overlay(const Mix& other) {
    const std::size_t n = std::min(samples_.size(), other.samples_.size());
    for (std::size_t i = 0; i < n; ++i) samples_[i] += other.samples_[i];
}

std::vector<int16_t> Mix::Samples() const {
    std::vector<int16_t> out(samples_.size());
    std::transform(samples_.begin(), samples_.end(), out.begin(), [](float s) {
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    // Every clip ends at rest, so a clip cut short by its length never clicks.
    if (!out.empty()) out.back() = 0;
    return out;
}

}  // namespace ws::content::synth
