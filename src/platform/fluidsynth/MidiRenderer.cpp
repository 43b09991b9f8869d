#include "platform/fluidsynth/MidiRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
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
// A cut SoundFont read as a file by FluidSynth's own loader, which it opens again whenever a track
// selects a preset whose samples it has not read. Its name is "&" and the address of the cut; other
// names are not opened here and go to the synthesizer's usual loader.
struct CutFile {
    const CutSoundFont* cut = nullptr;
    std::FILE* file = nullptr;  // the SoundFont itself, for the bytes kept
    uint64_t at = 0;
};

std::string CutFileName(const CutSoundFont& cut) {
    char name[40];
    std::snprintf(name, sizeof name, "&%p", static_cast<const void*>(&cut));
    return name;
}

void* OpenCut(const char* name) {
    void* address = nullptr;
    if (name[0] != '&' || std::sscanf(name + 1, "%p", &address) != 1 || !address) return nullptr;
    auto f = std::make_unique<CutFile>();
    f->cut = static_cast<const CutSoundFont*>(address);
    f->file = std::fopen(f->cut->path.c_str(), "rb");
    return f->file ? f.release() : nullptr;
}

int ReadCut(void* buffer, fluid_long_long_t count, void* handle) {
    auto& f = *static_cast<CutFile*>(handle);
    const CutSoundFont& cut = *f.cut;
    if (count < 0 || f.at + static_cast<uint64_t>(count) > cut.size()) return FLUID_FAILED;
    char* to = static_cast<char*>(buffer);
    uint64_t left = static_cast<uint64_t>(count), at = f.at;
    while (left > 0) {
        uint64_t n = 0;
        if (at < cut.riffHeader.size()) {
            n = std::min<uint64_t>(left, cut.riffHeader.size() - at);
            std::copy_n(cut.riffHeader.data() + at, n, to);
        } else if (at < cut.keptBytes) {
            n = std::min<uint64_t>(left, cut.keptBytes - at);
            if (std::fseek(f.file, static_cast<long>(at), SEEK_SET) != 0 || std::fread(to, 1, n, f.file) != n) return FLUID_FAILED;
        } else {
            n = left;
            std::copy_n(cut.presetData.data() + (at - cut.keptBytes), n, to);
        }
        to += n;
        at += n;
        left -= n;
    }
    f.at = at;
    return FLUID_OK;
}

int SeekCut(void* handle, fluid_long_long_t offset, int origin) {
    auto& f = *static_cast<CutFile*>(handle);
    const long long from = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long long>(f.at) : static_cast<long long>(f.cut->size());
    const long long to = from + offset;
    if (to < 0 || to > static_cast<long long>(f.cut->size())) return FLUID_FAILED;
    f.at = static_cast<uint64_t>(to);
    return FLUID_OK;
}

fluid_long_long_t TellCut(void* handle) { return static_cast<fluid_long_long_t>(static_cast<CutFile*>(handle)->at); }

int CloseCut(void* handle) {
    auto* f = static_cast<CutFile*>(handle);
    std::fclose(f->file);
    delete f;
    return FLUID_OK;
}

}  // namespace

std::unique_ptr<MidiRenderer> MidiRenderer::Create(const std::string& soundFont, int sampleRate, std::string& error, Presets presets) {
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
    r->soundFont_ = soundFont;
    std::string why;
    const SoundFontRead read = ReadSoundFontLayout(soundFont, r->layout_, why);
    if (read == SoundFontRead::kBroken) {
        error = "cannot load the SoundFont " + soundFont + ": " + why;
        return nullptr;
    }
    if (read == SoundFontRead::kCut && presets == Presets::kPlayed && !r->layout_.presets.empty()) {
        fluid_sfloader_t* loader = new_fluid_defsfloader(r->settings_);
        if (loader && fluid_sfloader_set_callbacks(loader, OpenCut, ReadCut, SeekCut, TellCut, CloseCut) == FLUID_OK) {
            fluid_synth_add_sfloader(r->synth_, loader);  // the synthesizer owns it from here
            return r;  // loaded as tracks start
        }
        if (loader) delete_fluid_sfloader(loader);
    }
    r->layout_.presets.clear();
    if ((r->fontId_ = fluid_synth_sfload(r->synth_, soundFont.c_str(), 1)) == FLUID_FAILED) {
        error = "cannot load the SoundFont " + soundFont;
        return nullptr;
    }
    return r;
}

bool MidiRenderer::HoldPresetsOf(const MidiSummary& track, std::string& error) {
    if (layout_.presets.empty()) return true;  // loaded whole
    const std::optional<std::set<PresetNumber>> played = PresetsPlayed(track, layout_.presets);
    std::set<PresetNumber> wanted = held_;
    if (played) wanted.insert(played->begin(), played->end());
    else wanted.insert(layout_.presets.begin(), layout_.presets.end());
    if (fontId_ >= 0 && wanted == held_) return true;
    auto cut = std::make_unique<CutSoundFont>();
    if (!CutSoundFontTo(layout_, wanted, *cut, error)) {
        error = "cannot load the SoundFont " + soundFont_ + ": " + error;
        return false;
    }
    if (fontId_ >= 0) fluid_synth_sfunload(synth_, fontId_, 1);
    fontId_ = fluid_synth_sfload(synth_, CutFileName(*cut).c_str(), 1);
    cuts_.push_back(std::move(cut));
    if (fontId_ == FLUID_FAILED) {
        fontId_ = -1;
        held_.clear();
        error = "cannot load the SoundFont " + soundFont_;
        return false;
    }
    held_ = std::move(wanted);
    return true;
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
    if (!HoldPresetsOf(summary, error)) {
        error = "the MIDI file " + name + " cannot be played: " + error;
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

int MidiRenderer::presetsHeld() const {
    fluid_sfont_t* font = fontId_ >= 0 ? fluid_synth_get_sfont_by_id(synth_, fontId_) : nullptr;
    if (!font) return 0;
    int count = 0;
    fluid_sfont_iteration_start(font);
    while (fluid_sfont_iteration_next(font)) ++count;
    return count;
}

int MidiRenderer::tick() const { return player_ ? fluid_player_get_current_tick(player_) : 0; }

bool MidiRenderer::playing() const { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

}  // namespace ws
