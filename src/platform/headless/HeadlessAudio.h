// Headless audio: plays nothing; knows how long each clip sounds in game time (length / pitch), so a
// source reports playing for exactly that long, and records every play. Not recording, it is the silent
// backend of a windowed run that has no sound device.
#pragma once

#include <memory>
#include <vector>

#include "platform/Audio.h"

namespace ws {

class HeadlessAudio final : public AudioBackend {
public:
    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(const AudioSource& source) override;
    void Update() override;

    const std::vector<SoundPlay>& plays() const { return plays_; }
    std::vector<SoundPlay> TakePlays();
    // Off: plays are no longer kept (nobody will read them), and those kept are dropped.
    void SetRecording(bool on);

private:
    struct Playing {
        std::weak_ptr<const Component> source;  // never mistaken for a later source at the same address
        double endsAt;  // game time; infinity for a looping source
    };
    std::vector<Playing> playing_;
    std::vector<SoundPlay> plays_;
    bool recording_ = true;
};

}  // namespace ws
