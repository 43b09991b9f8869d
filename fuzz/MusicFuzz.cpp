// Any bytes as a music track: read through, and when accepted, played by the synthesizer for a few
// seconds of sound, looping, as the music stream would. Rendering is bounded: at most kSeconds of
// audio an input, so a track that would spin the synthesizer shows as a libFuzzer timeout.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/MidiFile.h"
#include "platform/fluidsynth/MidiRenderer.h"

namespace {
constexpr int kRate = 22050;
constexpr int kFrames = 512;
constexpr int kSeconds = 2;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ws::MidiSummary summary;
    std::string error;
    if (!ws::ReadMidi(bytes, summary, error)) return 0;
    static std::unique_ptr<ws::MidiRenderer> renderer = [] {
        std::string why;
        auto r = ws::MidiRenderer::Create(WS_SOUNDFONT, kRate, why);
        if (!r) __builtin_trap();  // a fuzz run without the SoundFont tests nothing
        return r;
    }();
    if (!renderer->StartBytes(bytes, "fuzz.mid", true, 64.0, error)) return 0;
    std::vector<float> piece(2 * kFrames);
    for (int rendered = 0; rendered < kSeconds * kRate; rendered += kFrames) renderer->Render(piece.data(), kFrames);
    renderer->Stop();
    return 0;
}
