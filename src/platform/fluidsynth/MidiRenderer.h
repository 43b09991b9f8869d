// Music: renders a Standard MIDI File through a General MIDI SoundFont into stereo float frames, as many
// as are asked for at a time, so a track is made while it plays and never held whole in memory.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fluidsynth/LiveSynthesizer.h"
#include "platform/fluidsynth/SoundFontSubset.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace ws {

class MidiRenderer final : public LiveSynthesizer {
public:
    // Which of the SoundFont's presets the synthesizer holds: those the tracks started so far play (the
    // game's way), or all of them.
    enum class Presets { kPlayed, kAll };
    // Null, with `error` set, when the SoundFont cannot be loaded.
    static std::unique_ptr<MidiRenderer> Create(const std::string& soundFont, int sampleRate, std::string& error, Presets presets = Presets::kPlayed);
    ~MidiRenderer() override;
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // Starts a track from its beginning, cutting what played before; false, with `error` set, when the
    // file is not a MIDI file that can be played: unreadable, cut short, without notes, lasting no time,
    // or silent for all of `clipLength` seconds (0: any length).
    bool Start(const std::string& midiFile, bool loop, double clipLength, std::string& error) override;
    // The same from the bytes of a file; `name` is for messages.
    bool StartBytes(const std::string& bytes, const std::string& name, bool loop, double clipLength, std::string& error);
    void Stop() override;
    // Fills `frames` interleaved stereo frames; what is left after a track that does not loop has ended
    // (and its last notes have died away) is silence.
    void Render(float* stereo, int frames) override;
    // A track is started and has not ended.
    bool playing() const override;
    // The started track's position in MIDI ticks: it falls back each time a looping track comes round.
    int tick() const;
    // Presets the synthesizer holds now.
    int presetsHeld() const;

private:
    MidiRenderer() = default;
    // Makes sure the synthesizer holds the presets `track` plays, loading the font again cut to those
    // and the ones held before when some are missing.
    bool HoldPresetsOf(const MidiSummary& track, std::string& error);

    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    std::string soundFont_;
    SoundFontLayout layout_;  // without presets: the font is loaded whole
    std::set<PresetNumber> held_;
    int fontId_ = -1;
    // The cut fonts the synthesizer has loaded: it reads the samples of a preset when a track selects it.
    std::vector<std::unique_ptr<CutSoundFont>> cuts_;
};

}  // namespace ws
