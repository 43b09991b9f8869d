// Music played as it is synthesized, for a track without a rendering: what the music stream asks of the
// synthesizer. The synthesizer lives in a module of its own (warpslide-synth.so) that the OpenAL backend
// loads only when such a track first plays, so the program maps none of FluidSynth's libraries.
#pragma once

#include <cstddef>
#include <string>

namespace ws {

class LiveSynthesizer {
public:
    virtual ~LiveSynthesizer() = default;
    // Starts a track from its beginning, cutting what played before; false, with `error` set, when the
    // file is not a MIDI file that can be played (see MidiRenderer::Start).
    virtual bool Start(const std::string& midiFile, bool loop, double clipLength, std::string& error) = 0;
    virtual void Stop() = 0;
    // Fills `frames` interleaved stereo frames.
    virtual void Render(float* stereo, int frames) = 0;
    // A track is started and has not ended.
    virtual bool playing() const = 0;
};

// The module's one entry point: a new synthesizer for the SoundFont, or null with the reason written
// (cut to fit, NUL-ended) into `error`. The caller owns what it returns.
using MakeLiveSynthesizerFunction = LiveSynthesizer* (*)(const char* soundFont, int sampleRate, char* error, std::size_t errorSize);
inline constexpr const char* kMakeLiveSynthesizerSymbol = "warpslide_make_live_synthesizer";

}  // namespace ws
