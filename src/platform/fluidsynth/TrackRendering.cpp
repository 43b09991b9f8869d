#include "platform/fluidsynth/TrackRendering.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/MidiFile.h"
#include "platform/fluidsynth/MidiRenderer.h"

namespace ws {

namespace {

// The synthesizer's own step: its player moves on (and comes round) only between blocks of this many frames.
constexpr std::size_t kBlock = 64;

int16_t ToSample(float x) { return static_cast<int16_t>(std::clamp(std::lrint(x * 32768.0f), -32768L, 32767L)); }

// `from` fading into `to` over the frames [0, n) of both, appended to `out` as 16-bit samples.
void Join(const float* from, const float* to, std::size_t n, std::vector<int16_t>& out) {
    for (std::size_t k = 0; k < n; ++k) {
        const float w = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        for (int c = 0; c < 2; ++c) out.push_back(ToSample((1.0f - w) * from[2 * k + c] + w * to[2 * k + c]));
    }
}

void Append(const float* from, std::size_t frames, std::vector<int16_t>& out) {
    for (std::size_t i = 0; i < 2 * frames; ++i) out.push_back(ToSample(from[i]));
}

}  // namespace

bool RenderLoopedTrack(const std::string& midiFile, const std::string& soundFont, int sampleRate, RenderedTrackData& out, std::string& error,
                       TrackCut cut) {
    std::ifstream in(midiFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot read the MIDI file " + midiFile;
        return false;
    }
    MidiSummary summary;
    if (!ReadMidi(bytes, summary, error)) {
        error = "the MIDI file " + midiFile + " cannot be played: " + error;
        return false;
    }
    std::error_code ec;
    const uintmax_t fontBytes = std::filesystem::file_size(soundFont, ec);
    if (ec) {
        error = "cannot read the SoundFont " + soundFont + ": " + ec.message();
        return false;
    }
    std::unique_ptr<MidiRenderer> renderer = MidiRenderer::Create(soundFont, sampleRate, error);
    if (!renderer || !renderer->StartBytes(bytes, midiFile, true, 0.0, error)) return false;

    // Three times through: where the second and the third begin, and the third's first frames.
    const std::size_t join = static_cast<std::size_t>(std::max(cut.joinFrames, 1));
    const std::size_t most = static_cast<std::size_t>((3.0 * summary.length + 60.0) * sampleRate);
    std::vector<float> heard;
    std::vector<std::size_t> rounds;  // the frames at which the track came round
    int lastTick = renderer->tick();
    for (std::size_t at = 0; rounds.size() < 2 || at < rounds[1] + join; at += kBlock) {
        if (at > most) {
            error = "the MIDI file " + midiFile + " does not come round twice within three times its length";
            return false;
        }
        heard.resize(heard.size() + 2 * kBlock);
        renderer->Render(heard.data() + 2 * at, static_cast<int>(kBlock));
        const int tick = renderer->tick();
        if (tick < lastTick) rounds.push_back(at);
        lastTick = tick;
    }
    const std::size_t first = rounds[0], second = rounds[1] - rounds[0];
    const std::size_t shorter = std::min(first, second);
    const std::size_t introJoin = std::min(static_cast<std::size_t>(std::max(cut.introSeconds, 0.0) * sampleRate), shorter / 2);
    if (shorter < 4 * join || introJoin + 2 * join > shorter) {
        error = "the MIDI file " + midiFile + " is too short to loop from a file";
        return false;
    }
    const float* once = heard.data();                    // the first time through
    const float* again = heard.data() + 2 * rounds[0];   // the second
    const float* onward = heard.data() + 2 * rounds[1];  // the third's start: what follows the second's end

    out = {};
    out.sampleRate = sampleRate;
    out.midiHash = HashBytes(bytes);
    out.soundFontBytes = static_cast<uint64_t>(fontBytes);
    // The intro: the first time through, fading into the second once the end's tails have died away.
    Append(once, introJoin, out.intro);
    Join(once + 2 * introJoin, again + 2 * introJoin, join, out.intro);
    out.enterFrame = introJoin + join;
    // The loop: the second time through, its start faded in from what followed its own end.
    Join(onward, again, join, out.loop);
    Append(again + 2 * join, second - join, out.loop);
    return true;
}

}  // namespace ws
