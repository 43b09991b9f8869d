#include "platform/Audio.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void AudioSource::Play() {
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

void HeadlessAudio::Play(AudioSource& source) {
    Forget(source);
    if (!source.clip) return;
    Engine& engine = source.engine();
    const double pitch = std::max(static_cast<double>(source.pitch), 1.0 / 4096.0);  // as a mixer clamps it
    const double endsAt = source.loop ? std::numeric_limits<double>::infinity() : engine.time() + source.clip->length / pitch;
    playing_.push_back({source.weak_from_this(), endsAt});
    plays_.push_back({engine.frameCount(), engine.time(), source.gameObject().Path(), source.clip->name, source.volume, source.pitch});
}

void HeadlessAudio::Stop(AudioSource& source) { Forget(source); }

bool HeadlessAudio::IsPlaying(const AudioSource& source) const {
    const double now = source.engine().time();
    return std::any_of(playing_.begin(), playing_.end(),
                       [&](const Playing& p) { return now < p.endsAt && p.source.lock().get() == &source; });
}

void HeadlessAudio::Forget(const AudioSource& source) {
    std::erase_if(playing_, [&](const Playing& p) { return p.source.expired() || p.source.lock().get() == &source; });
}

void HeadlessAudio::Update() {
    std::erase_if(playing_, [](const Playing& p) { return p.source.expired(); });
}

std::vector<SoundPlay> HeadlessAudio::TakePlays() { return std::exchange(plays_, {}); }

}  // namespace ws
