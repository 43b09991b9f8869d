#include "platform/Audio.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

namespace {
std::mutex making;  // clips are shared: their samples are made, and let go, one at a time
}  // namespace

const std::vector<int16_t>& AudioClip::Samples() const {
    if (!synthesize) return samples;
    std::lock_guard lock(making);
    if (!isMade_) {
        made_ = synthesize();
        isMade_ = true;
    }
    return made_;
}

void AudioClip::ForgetMadeSamples() const {
    if (!synthesize) return;
    std::lock_guard lock(making);
    std::vector<int16_t>().swap(made_);
    isMade_ = false;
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
