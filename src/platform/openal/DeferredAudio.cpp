/*
 * Until device_ is set, calls go to silent_ while asked_ lists the sources played; Update then
 * makes the one-way switch to device_, which receives the calls from there on.
 */
#include "platform/openal/DeferredAudio.h"

#include <algorithm>
#include <utility>

namespace ws {

DeferredAudio::DeferredAudio(AudioSettings settings, Log& log) : settings_(std::move(settings)), log_(log) { silent_.SetRecording(false); }

void DeferredAudio::Play(AudioSource& source) {
    if (device_) return device_->Play(source);
    // Drops an earlier entry first, so a source played twice is listed once and starts once on the
    // device.
    Forget(source);
    silent_.Play(source);
    asked_.push_back({source.weak_from_this(), &source});
}

void DeferredAudio::Stop(AudioSource& source) {
    if (device_) return device_->Stop(source);
    Forget(source);
}

bool DeferredAudio::IsPlaying(const AudioSource& source) const { return device_ ? device_->IsPlaying(source) : silent_.IsPlaying(source); }

void DeferredAudio::Forget(const AudioSource& source) {
    if (device_) return device_->Forget(source);
    silent_.Forget(source);
    // Entries whose owner has expired go too, whichever source was named.
    std::erase_if(asked_, [&](const Asked& a) { return a.source == &source || a.owner.expired(); });
}

void DeferredAudio::Changed(const AudioSource& source) {
    if (device_) device_->Changed(source);  // before, the source's values are read when it starts
}

void DeferredAudio::Update() {
    if (device_) return device_->Update();
    silent_.Update();
    // The first frame is drawn at the end of the first update's frame: the device opens from the second.
    if (++updates_ == 2) opening_ = std::make_unique<AudioOpening>(settings_);
    if (!opening_ || !opening_->ready()) return;
    device_ = opening_->Take(log_);
    opening_.reset();
    // A pause asked for before the switch reaches the device ahead of the sounds started below.
    if (paused_) device_->SetPaused(true);
    // The owner is checked before a.source is dereferenced, as the raw pointer may outlive its
    // source.
    for (const Asked& a : std::exchange(asked_, {}))
        if (!a.owner.expired() && silent_.IsPlaying(*a.source)) device_->Play(*a.source);
    device_->Update();
}

void DeferredAudio::SetPaused(bool paused) {
    paused_ = paused;
    if (device_) device_->SetPaused(paused);
}

}  // namespace ws
