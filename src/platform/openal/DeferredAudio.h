// The window's sound: the device opens once the first frame is on screen, on a thread of its own (making
// OpenAL Soft's context takes a few milliseconds, and beside the window's own start it slows that just
// as much). Until then the sound is silent but keeps the game's timing of sounds; once the device is
// there, every sound still playing by that timing (the menu's music, a loop, a clip not yet over)
// starts on it from its beginning, and one that has ended is dropped.
#pragma once

#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/openal/OpenAlAudio.h"

namespace ws {

class Log;

class DeferredAudio final : public AudioBackend {
public:
    DeferredAudio(AudioSettings settings, Log& log);

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(const AudioSource& source) override;
    void Changed(const AudioSource& source) override;
    void Update() override;
    void SetPaused(bool paused) override;

    // The device's backend (OpenAL, or silent without a device) once it is open; null until then.
    AudioBackend* device() const { return device_.get(); }

private:
    struct Asked {
        std::weak_ptr<const Component> owner;
        AudioSource* source;
    };
    AudioSettings settings_;
    Log& log_;
    int updates_ = 0;
    std::unique_ptr<AudioOpening> opening_;
    std::unique_ptr<AudioBackend> device_;
    HeadlessAudio silent_;       // until the device is there
    std::vector<Asked> asked_;   // played before the device was there, not stopped since
    bool paused_ = false;
};

}  // namespace ws
