// The entry point of warpslide-synth.so: the game's MidiRenderer behind the live synthesizer interface.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "platform/fluidsynth/LiveSynthesizer.h"
#include "platform/fluidsynth/MidiRenderer.h"

// Ownership passes to the caller with release(). On failure the result is null and the reason goes
// to `error`, if the caller gave a buffer.
extern "C" __attribute__((visibility("default"))) ws::LiveSynthesizer* warpslide_make_live_synthesizer(const char* soundFont, int sampleRate,
                                                                                                        char* error, std::size_t errorSize) {
    // Ties this signature to the type in the header, so that changing only one of them fails to
    // compile.
    static_assert(std::is_same_v<decltype(&warpslide_make_live_synthesizer), ws::MakeLiveSynthesizerFunction>);
    std::string why;
    try {
        if (std::unique_ptr<ws::MidiRenderer> renderer = ws::MidiRenderer::Create(soundFont, sampleRate, why)) return renderer.release();
    } catch (const std::bad_alloc&) {
        why = "no memory for the synthesizer";
    }
    if (error && errorSize > 0) {
        // Keeps one byte for the terminator: with an errorSize of 8, at most 7 characters are
        // copied.
        const std::size_t n = std::min(why.size(), errorSize - 1);
        std::memcpy(error, why.data(), n);
        error[n] = '\0';
    }
    return nullptr;
}
