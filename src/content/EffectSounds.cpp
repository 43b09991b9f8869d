#include "content/EffectSounds.h"

#include "content/Synth.h"

namespace ws::content::sounds {

namespace {

using synth::Envelope;
using synth::Mix;
using synth::Note;
using synth::Pitch;
using synth::Wave;

constexpr double kEffectPeak = 0.5;  // -6 dBFS: effects sit on top of the music
constexpr double kClickPeak = 0.35;  // buttons stay in the background

// A pitched bell-like tone: the note and a quieter octave that dies sooner.
void Chime(Mix& mix, int note, double start, double length, double decay, double gain = 1.0) {
    mix.Add({.wave = Wave::Sine, .start = start, .length = length, .from = Pitch(note), .gain = gain,
             .envelope = {.attack = 0.003, .decay = decay, .release = 0.03}});
    mix.Add({.wave = Wave::Sine, .start = start, .length = length, .from = Pitch(note + 12), .gain = 0.3 * gain,
             .envelope = {.attack = 0.002, .decay = decay * 0.4, .release = 0.03}});
}

// The soft attack of a button: a very short band of noise.
void Click(Mix& mix, double centreHz, double gain) {
    mix.Add({.wave = Wave::Noise, .length = 0.02, .from = centreHz, .gain = gain,
             .envelope = {.attack = 0.001, .decay = 0.006, .release = 0.005}});
}

Samples Finish(Mix& mix, double peak) {
    mix.Level(peak);
    return mix.Samples();
}

}  // namespace

Samples Swipe() {
    // The game plays the swipe at a random pitch up to 3, so everything of it sits below a third of the
    // 8 kHz where a whoosh turns to hiss: a low band of noise sweeping up, and a steep roll-off on top.
    Mix mix(0.2);  // the noise has faded out 20 ms before the clip ends
    mix.Add({.wave = Wave::Noise, .length = 0.18, .from = 450, .to = 1500, .envelope = {.attack = 0.04, .decay = 0.07, .release = 0.05}});
    mix.Add({.wave = Wave::Noise, .start = 0.02, .length = 0.16, .from = 800, .to = 1900, .gain = 0.35,
             .envelope = {.attack = 0.04, .decay = 0.05, .release = 0.05}});
    mix.SteepLowPass(kSwipeTop / kSwipeHighestPitch);
    return Finish(mix, kEffectPeak);
}

Samples StarCollect() {
    Mix mix(0.45);
    Chime(mix, 88, 0.0, 0.2, 0.08);   // E6
    Chime(mix, 93, 0.09, 0.36, 0.12);  // A6
    mix.Echo(0.09, 0.25);
    return Finish(mix, kEffectPeak);
}

Samples BatteryCollect() {
    Mix mix(0.4);
    const Envelope blip{.attack = 0.006, .decay = 0.09, .release = 0.03};
    mix.Add({.wave = Wave::Triangle, .length = 0.12, .from = Pitch(72), .to = Pitch(84), .envelope = blip});
    mix.Add({.wave = Wave::Triangle, .start = 0.13, .length = 0.16, .from = Pitch(79), .to = Pitch(91), .envelope = blip});
    Chime(mix, 96, 0.26, 0.14, 0.05, 0.3);  // C7 on top
    mix.Echo(0.07, 0.2);
    return Finish(mix, kEffectPeak);
}

Samples ButtonPlay() {
    Mix mix(0.2);
    Click(mix, 3000, 0.5);
    mix.Add({.wave = Wave::Sine, .length = 0.12, .from = Pitch(79), .to = Pitch(88), .gain = 0.8,
             .envelope = {.attack = 0.003, .decay = 0.04, .release = 0.03}});
    return Finish(mix, kClickPeak);
}

Samples ButtonRestart() {
    Mix mix(0.2);
    Click(mix, 2500, 0.5);
    const Envelope tick{.attack = 0.003, .decay = 0.025, .release = 0.02};
    mix.Add({.wave = Wave::Sine, .length = 0.06, .from = Pitch(76), .gain = 0.7, .envelope = tick});
    mix.Add({.wave = Wave::Sine, .start = 0.07, .length = 0.1, .from = Pitch(79), .gain = 0.7, .envelope = tick});
    return Finish(mix, kClickPeak);
}

Samples ButtonBack() {
    Mix mix(0.2);
    Click(mix, 2000, 0.5);
    mix.Add({.wave = Wave::Sine, .length = 0.14, .from = Pitch(74), .to = Pitch(64), .gain = 0.8,
             .envelope = {.attack = 0.003, .decay = 0.045, .release = 0.03}});
    return Finish(mix, kClickPeak);
}

Samples ButtonToggle() {
    Mix mix(0.15);
    Click(mix, 5000, 0.6);
    mix.Add({.wave = Wave::Sine, .length = 0.06, .from = Pitch(96), .gain = 0.5, .envelope = {.attack = 0.002, .decay = 0.015, .release = 0.02}});
    return Finish(mix, kClickPeak);
}

Samples UnitDeath() {
    Mix mix(0.6);
    mix.Add({.wave = Wave::Sine, .length = 0.55, .from = 220, .to = 50, .envelope = {.attack = 0.005, .decay = 0.15, .release = 0.1}});
    mix.Add({.wave = Wave::Triangle, .length = 0.4, .from = Pitch(55), .to = Pitch(48), .gain = 0.3,
             .envelope = {.attack = 0.005, .decay = 0.1, .release = 0.1}});
    mix.Add({.wave = Wave::Noise, .length = 0.3, .from = 800, .to = 200, .gain = 0.6, .envelope = {.attack = 0.003, .decay = 0.07, .release = 0.05}});
    mix.LowPass(1500);
    mix.LowPass(1500);
    return Finish(mix, kEffectPeak);
}

Samples Wormhole() {
    Mix mix(0.5);
    mix.Add({.wave = Wave::Sine, .length = 0.45, .from = Pitch(79), .to = Pitch(67), .envelope = {.attack = 0.05, .decay = 0.25, .release = 0.1},
             .vibratoHz = 14.0, .vibratoDepth = 0.03});
    mix.Add({.wave = Wave::Sine, .start = 0.15, .length = 0.3, .from = Pitch(72), .to = Pitch(84), .gain = 0.5,
             .envelope = {.attack = 0.05, .decay = 0.15, .release = 0.1}, .vibratoHz = 11.0, .vibratoDepth = 0.02});
    mix.Add({.wave = Wave::Noise, .length = 0.4, .from = 2000, .to = 600, .gain = 0.3, .envelope = {.attack = 0.05, .decay = 0.15, .release = 0.1}});
    mix.Echo(0.06, 0.35);
    return Finish(mix, kEffectPeak);
}

Samples SwitchOn() {
    Mix mix(0.25);
    Click(mix, 1500, 0.9);
    const Envelope clack{.attack = 0.002, .decay = 0.04, .release = 0.03};
    mix.Add({.wave = Wave::Soft, .length = 0.09, .from = Pitch(72), .gain = 0.6, .envelope = clack});
    mix.Add({.wave = Wave::Soft, .start = 0.06, .length = 0.16, .from = Pitch(79), .gain = 0.6, .envelope = clack});
    return Finish(mix, kEffectPeak);
}

// The teleporter's win and the unit's lift always start in the same frame: they are the two layers of
// one sound, made and levelled together. The win is the chime, an arpeggio from C5 up; the lift opens on
// the C under it, swells upward as the arpeggio dies away and ends in sparkles that carry the arpeggio
// on. One room (the same echo), one key, one onset, and together they peak as one effect does.
namespace {

struct TeleportLayers {
    Samples win, lift;
};

const TeleportLayers& Teleport() {
    static const TeleportLayers layers = [] {
        constexpr double kEcho = 0.15, kFeedback = 0.3;
        Mix win(1.2);
        const int arpeggio[] = {72, 76, 79, 81, 84, 88};  // C E G A C E
        for (int i = 0; i < 6; ++i) {
            const double start = 0.11 * i;
            win.Add({.wave = Wave::Sine, .start = start, .length = 1.2 - start, .from = Pitch(arpeggio[i]), .gain = 0.7,
                     .envelope = {.attack = 0.01, .decay = 0.3, .release = 0.1}, .vibratoHz = 6.0, .vibratoDepth = 0.004});
        }
        win.Echo(kEcho, kFeedback);

        Mix lift(2.0);
        // The C an octave under the arpeggio's first note, struck with it.
        lift.Add({.wave = Wave::Soft, .length = 0.7, .from = Pitch(60), .gain = 0.35,
                  .envelope = {.attack = 0.01, .decay = 0.35, .release = 0.1}});
        const Envelope swell{.attack = 0.7, .decay = 1.2, .release = 0.4};
        lift.Add({.wave = Wave::Sine, .length = 2.0, .from = Pitch(60), .to = Pitch(84), .gain = 0.8, .envelope = swell,
                  .vibratoHz = 5.0, .vibratoDepth = 0.01});
        lift.Add({.wave = Wave::Sine, .length = 2.0, .from = Pitch(67), .to = Pitch(91), .gain = 0.4, .envelope = swell,
                  .vibratoHz = 6.0, .vibratoDepth = 0.01});
        lift.Add({.wave = Wave::Noise, .length = 2.0, .from = 500, .to = 6000, .gain = 0.2, .envelope = {.attack = 0.8, .decay = 0.8, .release = 0.4}});
        const int sparkles[] = {91, 93, 96, 100};  // G A C E: the arpeggio two octaves on
        for (int i = 0; i < 4; ++i) Chime(lift, sparkles[i], 0.9 + 0.18 * i, 0.4, 0.1, 0.35);
        lift.Echo(kEcho, kFeedback);

        Mix both(2.0);
        both.Overlay(lift);
        both.Overlay(win);
        const double scale = kEffectPeak / both.Peak();
        win.Scale(scale);
        lift.Scale(scale);
        return TeleportLayers{win.Samples(), lift.Samples()};
    }();
    return layers;
}

}  // namespace

Samples TeleportWin() { return Teleport().win; }

Samples TeleportLift() { return Teleport().lift; }

Samples PlayerDeath() {
    Mix mix(0.9);
    mix.Add({.wave = Wave::Sine, .length = 0.85, .from = 330, .to = 45, .envelope = {.attack = 0.005, .decay = 0.25, .release = 0.15}});
    mix.Add({.wave = Wave::Soft, .length = 0.6, .from = Pitch(64), .to = Pitch(48), .gain = 0.35, .envelope = {.attack = 0.005, .decay = 0.18, .release = 0.1}});
    mix.Add({.wave = Wave::Noise, .length = 0.5, .from = 1200, .to = 150, .gain = 0.7, .envelope = {.attack = 0.003, .decay = 0.12, .release = 0.08}});
    mix.LowPass(1200);
    mix.LowPass(1200);
    mix.Echo(0.12, 0.2);
    return Finish(mix, kEffectPeak);
}

Samples StarSuccess() {
    Mix mix(0.8);
    Chime(mix, 84, 0.0, 0.7, 0.15);   // C6
    Chime(mix, 88, 0.1, 0.6, 0.15);   // E6
    Chime(mix, 91, 0.2, 0.5, 0.18);   // G6
    Chime(mix, 96, 0.3, 0.5, 0.2, 0.6);  // C7
    mix.Echo(0.11, 0.3);
    return Finish(mix, kEffectPeak);
}

Samples StarFail() {
    Mix mix(0.8);
    const Envelope soft{.attack = 0.02, .decay = 0.22, .release = 0.08};
    mix.Add({.wave = Wave::Triangle, .length = 0.3, .from = Pitch(69), .envelope = soft});                                 // A4
    mix.Add({.wave = Wave::Triangle, .start = 0.24, .length = 0.5, .from = Pitch(64), .to = Pitch(62), .envelope = soft});  // E4, sagging
    mix.LowPass(2000);
    mix.Echo(0.14, 0.2);
    return Finish(mix, kEffectPeak);
}

}  // namespace ws::content::sounds
