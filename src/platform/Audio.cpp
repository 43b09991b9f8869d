#include "platform/Audio.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

const std::vector<int16_t>& AudioClip::Samples() const {
    if (!synthesize) return samples;
    static std::mutex making;
    std::lock_guard lock(making);
    if (!isMade_) {
        made_ = synthesize();
        isMade_ = true;
    }
    return made_;
}

AudioParam& AudioParam::operator=(float value) {
    if (value == value_) return *this;
    value_ = value;
    owner_.engine().audio().Changed(owner_);
    return *this;
}

void AudioSource::Play() {
    if (engine().fastForwarding()) return;  // a board played forward is not heard
    // A source that is off would never hear the disable that stops it.
    if (!enabled() || !gameObject().activeInHierarchy()) {
        engine().log().Warning("AudioSource on " + gameObject().Path() + ": cannot play while it or its object is off");
        return;
    }
    engine().audio().Play(*this);
}
void AudioSource::Stop() { engine().audio().Stop(*this); }
bool AudioSource::isPlaying() const { return engine().audio().IsPlaying(*this); }
void AudioSource::OnCreate() {
    if (playOnCreate && clip && enabled()) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { engine().audio().Forget(*this); }

}  // namespace ws
