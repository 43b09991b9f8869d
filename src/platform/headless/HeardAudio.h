// A headless run that is also heard: every call reaches a recorder, which keeps the run's timing and its
// record exactly as without sound, and a device backend, which plays.
#pragma once

#include <memory>

#include "platform/Audio.h"
#include "platform/headless/HeadlessAudio.h"

namespace ws {

class HeardAudio final : public AudioBackend {
public:
    explicit HeardAudio(std::unique_ptr<AudioBackend> speakers) : speakers_(std::move(speakers)) {}

    HeadlessAudio& recorder() { return recorder_; }

    void Play(AudioSource& source) override {
        recorder_.Play(source);
        speakers_->Play(source);
    }
    void Stop(AudioSource& source) override {
        recorder_.Stop(source);
        speakers_->Stop(source);
    }
    // The recorder answers, so that what the game does never depends on the device.
    bool IsPlaying(const AudioSource& source) const override { return recorder_.IsPlaying(source); }
    void Forget(const AudioSource& source) override {
        recorder_.Forget(source);
        speakers_->Forget(source);
    }
    void Changed(const AudioSource& source) override { speakers_->Changed(source); }
    void Update() override {
        recorder_.Update();
        speakers_->Update();
    }
    void SetPaused(bool paused) override { speakers_->SetPaused(paused); }

private:
    HeadlessAudio recorder_;
    std::unique_ptr<AudioBackend> speakers_;
};

}  // namespace ws
