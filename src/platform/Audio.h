// Sound: clips, sources that play them, and the backend that makes them heard (or records them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace ws {

// What a source plays: samples made by the game, or a Standard MIDI File that the backend renders as it
// plays (music, too long to hold in memory).
struct AudioClip {
    std::string name;
    double length = 0.0;            // seconds at pitch 1
    int sampleRate = 0;             // of samples
    std::vector<int16_t> samples{}; // mono
    std::string midiFile{};         // path; set for a streamed clip, whose samples are empty
    // The MIDI track rendered ahead of time (RenderedTrack), streamed in its place when it is there and
    // was made from that very file; otherwise the backend synthesizes the track as it plays.
    std::string renderedFile{};
    // Makes the samples the first time a device asks for them, when set: a run without sound, or one
    // that never plays the clip, never pays for them. The length is given beside it.
    std::function<std::vector<int16_t>()> synthesize{};

    // `samples`, or what `synthesize` made of them (once, on the first call).
    const std::vector<int16_t>& Samples() const;
    // Lets go of what `synthesize` made, for a device that keeps its own copy: the next Samples() makes
    // them again. The samples of a clip made with them stay.
    void ForgetMadeSamples() const;

    mutable std::vector<int16_t> made_{};
    mutable bool isMade_ = false;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioSource;

// A source's volume or pitch: reads as a float, and a change reaches the sound it is playing.
class AudioParam {
public:
    AudioParam(AudioSource& owner, float value) : owner_(owner), value_(value) {}
    AudioParam(const AudioParam&) = delete;
    AudioParam& operator=(const AudioParam& other) { return *this = other.value_; }
    AudioParam& operator=(float value);
    operator float() const { return value_; }

private:
    AudioSource& owner_;
    float value_;
};

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    AudioParam volume{*this, 1.0f};
    AudioParam pitch{*this, 1.0f};
    bool loop = false;
    bool playOnCreate = false;

    void Play();  // from the start, replacing what it was playing; only while it and its object are on
    void Stop();
    bool isPlaying() const;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// One play of a clip, as the headless backend records it.
struct SoundPlay {
    uint64_t frame = 0;
    double time = 0.0;
    std::string source;  // path of the source's object
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    virtual void Forget(const AudioSource& source) = 0;  // the source is gone
    virtual void Changed(const AudioSource& /*source*/) {}  // its volume or pitch changed
    virtual void Update() {}                                 // once a frame, after the game's work
    // The window was minimised or lost focus (true), or came back (false): sound holds its place.
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace ws
