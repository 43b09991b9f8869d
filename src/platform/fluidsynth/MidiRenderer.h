// Music: renders a Standard MIDI File through a General MIDI SoundFont into stereo float frames, as many
// as are asked for at a time, so a track is made while it plays and never held whole in memory.
#pragma once

#include <memory>
#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace ws {

class MidiRenderer {
public:
    // Null, with `error` set, when the SoundFont cannot be loaded.
    static std::unique_ptr<MidiRenderer> Create(const std::string& soundFont, int sampleRate, std::string& error);
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // Starts a track from its beginning, cutting what played before; false, with `error` set, when the
    // file is not a MIDI file that can be played: unreadable, cut short, without notes, lasting no time,
    // or silent for all of `clipLength` seconds (0: any length).
    bool Start(const std::string& midiFile, bool loop, double clipLength, std::string& error);
    // The same from the bytes of a file; `name` is for messages.
    bool StartBytes(const std::string& bytes, const std::string& name, bool loop, double clipLength, std::string& error);
    void Stop();
    // Fills `frames` interleaved stereo frames; what is left after a track that does not loop has ended
    // (and its last notes have died away) is silence.
    void Render(float* stereo, int frames);
    // A track is started and has not ended.
    bool playing() const;

private:
    MidiRenderer() = default;

    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
};

}  // namespace ws
