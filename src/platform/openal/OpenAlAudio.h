// Sound through OpenAL Soft: one OpenAL source (a voice) for each audio source that plays, a buffer for
// each clip, and music streamed from its MIDI file. Voices are limited; when all are busy the one that
// has sounded longest yields, looping sounds last.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

namespace ws {

class Log;
class MusicStream;
class OpenAlAudio;

struct AudioSettings {
    bool enabled = true;  // false: silent, as with no device
    std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    int voices = 24;
};

// The OpenAL backend, or without a device (or with sound turned off) a silent one that keeps the
// game's timing of sounds; a missing device is one warning, never a failure.
std::unique_ptr<AudioBackend> OpenAudio(const AudioSettings& settings, Log& log);

// OpenAudio begun now and finished on a thread of its own, so that the frames drawn meanwhile do not
// wait the few milliseconds OpenAL Soft takes to make its context (it clears room for 256 voices and
// starts its mixer). The device itself opens at once, on the calling thread; nothing is logged until
// Take. (The page has no threads for it and opens its sound with OpenAudio.)
class AudioOpening {
public:
    explicit AudioOpening(const AudioSettings& settings);
    ~AudioOpening();  // a device nobody took is closed
    AudioOpening(const AudioOpening&) = delete;
    AudioOpening& operator=(const AudioOpening&) = delete;
    // Waits for the device: OpenAudio's backend, and its messages in `log`.
    std::unique_ptr<AudioBackend> Take(Log& log);
    // Take will not wait.
    bool ready() const { return done_; }

private:
    bool enabled_;
    std::atomic<bool> done_{false};
    std::unique_ptr<OpenAlAudio> audio_;
    std::string error_, warning_;
    std::thread thread_;
};

class OpenAlAudio final : public AudioBackend {
public:
    // Null, with `error` set, when no device opens (`device` null) or it refuses a context; `warning`
    // set when it opens without music. It logs nothing until it is given the game's log.
    static std::unique_ptr<OpenAlAudio> Open(ALCdevice* device, const AudioSettings& settings, std::string& error, std::string& warning);
    void UseLog(Log& log) { log_ = &log; }
    ~OpenAlAudio() override;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(const AudioSource& source) override;
    void Changed(const AudioSource& source) override;
    void Update() override;
    void SetPaused(bool paused) override;

    int busyVoices() const;
    // The music stream; null when the device cannot play it.
    const MusicStream* music() const { return music_.get(); }

private:
    struct Voice {
        ALuint source = 0;
        std::weak_ptr<const Component> owner;  // expired: free
        const AudioSource* key = nullptr;      // the owner, compared only while it lives
        uint64_t started = 0;                  // order of plays, for choosing who yields
        bool loop = false;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;  // a later clip at the same address is not this one
        ALuint buffer = 0;
    };

    OpenAlAudio(ALCdevice* device, ALCcontext* context);
    bool Owns(const Voice& v, const AudioSource& source) const;
    Voice* VoiceOf(const AudioSource& source);
    const Voice* VoiceOf(const AudioSource& source) const;
    Voice& FreeVoice();
    ALuint BufferOf(const AudioClipPtr& clip);
    void Release(Voice& v);

    Log* log_ = nullptr;
    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unique_ptr<MusicStream> music_;
    std::weak_ptr<const Component> musicOwner_;
    const AudioSource* musicKey_ = nullptr;
    uint64_t plays_ = 0;
    bool paused_ = false;
};

}  // namespace ws
