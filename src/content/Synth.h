// A small synthesizer for the game's sound effects: tones and noise with envelopes and pitch slides,
// mixed into a mono buffer, with a touch of echo, levelled to a peak and turned into 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

namespace ws::content::synth {

constexpr int kSampleRate = 44100;

// Soft: a square rounded into a few odd harmonics; Noise: a band of noise centred on the note's pitch.
enum class Wave { Sine, Triangle, Soft, Noise };

// Rises linearly over `attack`, then falls exponentially, `decay` seconds for each drop to 1/e; the last
// `release` seconds of the note fade to zero so that nothing ends in a step.
struct Envelope {
    double attack = 0.005;
    double decay = 0.2;
    double release = 0.02;
};

struct Note {
    Wave wave = Wave::Sine;
    double start = 0.0;     // seconds into the clip
    double length = 0.1;    // seconds
    double from = 440.0;    // Hz at the start; for noise, the cut-off of its low-pass filter
    double to = 0.0;        // Hz at the end, sliding exponentially; 0: no slide
    double gain = 1.0;
    Envelope envelope;
    double vibratoHz = 0.0;     // pitch wobble
    double vibratoDepth = 0.0;  // as a fraction of the pitch
};

class Mix {
public:
    explicit Mix(double seconds);

    void Add(const Note& note);
    // Repeats the mix after `delay` seconds, each time `feedback` as loud, inside the clip's length; the
    // repeats fade out over the clip's last two delays (at least 0.15 s), so the clip ends in silence.
    void Echo(double delay, double feedback);
    // A one-pole low-pass over the whole mix (muffles a thud); twice for a steeper slope.
    void LowPass(double cutoffHz);
    // A flat fourth-order (Butterworth) low-pass: 24 dB an octave above the cut-off, for a clip that the
    // game plays faster and must not turn harsh.
    void SteepLowPass(double cutoffHz);
    // Scales the mix so that its loudest sample is `peak` of full scale.
    void Level(double peak);
    void Scale(double factor);
    double Peak() const;  // the loudest sample, as a fraction of full scale
    // Adds another mix onto this one from its start (as far as this one lasts).
    void Overlay(const Mix& other);
    std::vector<int16_t> Samples() const;

private:
    std::vector<float> samples_;
    uint32_t noiseState_ = 0x2545F491u;
};

// Equal-tempered pitch of a MIDI note number (69 = A 440 Hz).
double Pitch(int midiNote);

}  // namespace ws::content::synth
