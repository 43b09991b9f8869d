#include "platform/fluidsynth/MidiRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <fstream>

#include "platform/MidiFile.h"

namespace ws {

namespace {
// The TimGM6mb instruments at FluidSynth's usual gain come out quiet; this brings a track's peaks near
// full scale before the music source's own volume brings it down under the effects.
constexpr double kSynthGain = 3.0;
constexpr std::streamoff kLargestFile = 4 << 20;  // the game's tracks are a few kilobytes
// Voices the synthesizer keeps ready (each holds its own buffers): the game's tracks sound at most 49
// at once, looping included; FluidSynth's 256 would cost 2 MB for nothing.
constexpr int kPolyphony = 64;
}  // namespace

std::unique_ptr<MidiRenderer> MidiRenderer::Create(const std::string& soundFont, int sampleRate, std::string& error) {
    // The synthesizer's own messages would go to stderr; failures are reported here, once, instead.
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    std::unique_ptr<MidiRenderer> r(new MidiRenderer);
    r->settings_ = new_fluid_settings();
    fluid_settings_setnum(r->settings_, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(r->settings_, "synth.gain", kSynthGain);
    fluid_settings_setint(r->settings_, "synth.polyphony", kPolyphony);
    // A loop must not reset the synth: the last bar's tails and the reverb ring on into the first.
    fluid_settings_setint(r->settings_, "player.reset-synth", 0);
    // Only the samples of the instruments a track picks are read in, not the whole SoundFont's.
    fluid_settings_setint(r->settings_, "synth.dynamic-sample-loading", 1);
    r->synth_ = new_fluid_synth(r->settings_);
    if (!r->synth_) {
        error = "the MIDI synthesizer could not be made";
        return nullptr;
    }
    if (fluid_synth_sfload(r->synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
        error = "cannot load the SoundFont " + soundFont;
        return nullptr;
    }
    return r;
}

MidiRenderer::~MidiRenderer() {
    Stop();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

bool MidiRenderer::Start(const std::string& midiFile, bool loop, double clipLength, std::string& error) {
    Stop();
    std::ifstream in(midiFile, std::ios::binary);
    std::string bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0);
        if (size > kLargestFile) {
            error = "the MIDI file " + midiFile + " holds " + std::to_string(size) + " bytes, more than a track file may";
            return false;
        }
        bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (!in) {
        error = "cannot read the MIDI file " + midiFile;
        return false;
    }
    return StartBytes(bytes, midiFile, loop, clipLength, error);
}

bool MidiRenderer::StartBytes(const std::string& bytes, const std::string& name, bool loop, double clipLength, std::string& error) {
    Stop();
    // Read through first: the synthesizer's player spins for ever on a track that ends where it starts,
    // and misreads one that is cut short.
    MidiSummary summary;
    if (!ReadMidi(bytes, summary, error)) {
        error = "the MIDI file " + name + " cannot be played: " + error;
        return false;
    }
    if (clipLength > 0.0 && summary.firstNote >= clipLength) {
        error = "the MIDI file " + name + " cannot be played: its first note comes at " + std::to_string(summary.firstNote) +
                " s, after the whole of its " + std::to_string(clipLength) + " s";
        return false;
    }
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add_mem(player_, bytes.data(), bytes.size()) != FLUID_OK) {
        error = "cannot read the MIDI file " + name;
        Stop();
        return false;
    }
    fluid_player_set_loop(player_, loop ? -1 : 1);
    if (fluid_player_play(player_) != FLUID_OK) {
        error = "cannot play the MIDI file " + name;
        Stop();
        return false;
    }
    return true;
}

void MidiRenderer::Stop() {
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (synth_) fluid_synth_all_sounds_off(synth_, -1);
}

void MidiRenderer::Render(float* stereo, int frames) {
    fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
}

bool MidiRenderer::playing() const { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

}  // namespace ws
