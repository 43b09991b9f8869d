// Sound through OpenAL Soft: one OpenAL source (a voice) for each audio source that plays, a buffer for
// each clip, and music streamed from its MIDI file. Voices are limited; when all are busy the one that
// has sounded longest yields, looping sounds last.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

namespace ws {

class Log;
class MusicStream;

struct AudioSettings {
    bool enabled = true;  // false: silent, as with no device
    std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    int voices = 24;
};

// The OpenAL backend, or without a device (or with sound turned off) a silent one that keeps the
// game's timing of sounds; a missing device is one warning, never a failure.
std::unique_ptr<AudioBackend> OpenAudio(const AudioSettings& settings, Log& log);

class OpenAlAudio final : public AudioBackend {
public:
    // Null, with `error` set, when no device opens.
    static std::unique_ptr<OpenAlAudio> Open(const AudioSettings& settings, Log& log, std::string& error);
    ~OpenAlAudio() override;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(const AudioSource& source) override;
    void Changed(const AudioSource& source) override;
    void Update() override;
    void SetPaused(bool paused) override;

    int busyVoices() const;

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

    OpenAlAudio(Log& log, ALCdevice* device, ALCcontext* context);
    bool Owns(const Voice& v, const AudioSource& source) const;
    Voice* VoiceOf(const AudioSource& source);
    const Voice* VoiceOf(const AudioSource& source) const;
    Voice& FreeVoice();
    ALuint BufferOf(const AudioClipPtr& clip);
    void Release(Voice& v);

    Log& log_;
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
