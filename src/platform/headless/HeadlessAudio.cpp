/*
 * Keeps a list of the sources that would be sounding, each with the game time its clip ends, and
 * answers from that list instead of a device. Play replaces a source's entry and Stop removes it.
 * Update drops only entries whose source is gone; a finished one may stay listed, but IsPlaying's
 * time test counts it as silent.
 */
#include "platform/headless/HeadlessAudio.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void HeadlessAudio::Play(AudioSource& source) {
    Forget(source);
    // The old entry is already gone, so playing without a clip silences the source and records
    // nothing.
    if (!source.clip) return;
    Engine& engine = source.engine();
    const double pitch = std::max(static_cast<double>(source.pitch), 1.0 / 4096.0);  // as a mixer clamps it
    // A 2-second clip at pitch 0.5 started at time 10 ends at 14. The floor on pitch keeps zero or
    // negative values from breaking the division.
    const double endsAt = source.loop ? std::numeric_limits<double>::infinity() : engine.time() + source.clip->length / pitch;
    playing_.push_back({source.weak_from_this(), endsAt});
    if (recording_)
        plays_.push_back({engine.frameCount(), engine.time(), source.gameObject().Path(), source.clip->name, source.volume, source.pitch});
}

void HeadlessAudio::Stop(AudioSource& source) { Forget(source); }

bool HeadlessAudio::IsPlaying(const AudioSource& source) const {
    const double now = source.engine().time();  // a step count times the step: allow for its rounding
    return std::any_of(playing_.begin(), playing_.end(),
                       [&](const Playing& p) { return now + 1e-9 < p.endsAt && p.source.lock().get() == &source; });
}

void HeadlessAudio::Forget(const AudioSource& source) {
    std::erase_if(playing_, [&](const Playing& p) { return p.source.expired() || p.source.lock().get() == &source; });
}

void HeadlessAudio::Update() {
    std::erase_if(playing_, [](const Playing& p) { return p.source.expired(); });
}

std::vector<SoundPlay> HeadlessAudio::TakePlays() { return std::exchange(plays_, {}); }

void HeadlessAudio::SetRecording(bool on) {
    recording_ = on;
    if (!on) plays_ = {};
}

}  // namespace ws
