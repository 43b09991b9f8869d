#include "platform/openal/MusicStream.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "platform/fluidsynth/MidiRenderer.h"

namespace ws {

namespace {
constexpr auto kPoll = std::chrono::milliseconds(10);  // well inside one buffer's 23 ms
}

MusicStream::MusicStream(std::string soundFont) : soundFont_(std::move(soundFont)), piece_(2 * kBufferFrames) {
    alGenSources(1, &source_);
    alGenBuffers(kBuffers, buffers_.data());
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);  // music is heard as it is, not from a place
    thread_ = std::thread([this] { Run(); });
}

MusicStream::~MusicStream() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(kBuffers, buffers_.data());
}

void MusicStream::Play(const std::string& midiFile, bool loop, float gain, float pitch) {
    SetGainAndPitch(gain, pitch);
    {
        std::lock_guard lock(mutex_);
        wanted_ = {wanted_.serial + 1, midiFile, loop, true};
        failed_ = false;
    }
    wake_.notify_one();
}

void MusicStream::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!wanted_.play) return;
        wanted_ = {wanted_.serial + 1, {}, false, false};
    }
    wake_.notify_one();
}

void MusicStream::SetGainAndPitch(float gain, float pitch) {
    alSourcef(source_, AL_GAIN, std::max(gain, 0.0f));
    alSourcef(source_, AL_PITCH, std::max(pitch, 0.0f));
}

bool MusicStream::playing() const {
    std::lock_guard lock(mutex_);
    return wanted_.play && !failed_;
}

std::vector<std::string> MusicStream::TakeWarnings() {
    std::lock_guard lock(mutex_);
    return std::exchange(warnings_, {});
}

void MusicStream::Warn(std::string text) {
    std::lock_guard lock(mutex_);
    warnings_.push_back(std::move(text));
}

void MusicStream::Run() {
    std::string error;
    std::unique_ptr<MidiRenderer> renderer = MidiRenderer::Create(soundFont_, kSampleRate, error);
    if (!renderer) Warn(error + "; the game goes on without music");
    uint64_t applied = 0;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kPoll, [&] { return quit_ || wanted_.serial != applied; });
            if (quit_) return;
            request = wanted_;
        }
        if (request.serial != applied) {
            applied = request.serial;
            Apply(request, renderer.get());
        }
        if (request.play && renderer && !failed_) Refill(*renderer);
    }
}

// Starts the wanted track afresh with a full queue, or stops; what was queued is dropped either way.
void MusicStream::Apply(const Request& request, MidiRenderer* renderer) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    if (!request.play || !renderer) {
        if (renderer) renderer->Stop();
        if (request.play) failed_ = true;  // no SoundFont: already said once
        return;
    }
    std::string error;
    if (!renderer->Start(request.midiFile, request.loop, error)) {
        if (unplayable_.insert(request.midiFile).second) Warn(error + "; no music plays");  // once a file
        failed_ = true;
        return;
    }
    for (ALuint buffer : buffers_) {
        renderer->Render(piece_.data(), kBufferFrames);
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, piece_.data(), static_cast<ALsizei>(piece_.size() * sizeof(float)), kSampleRate);
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    alSourcePlay(source_);
}

// Renders a fresh piece into every buffer that has been heard and queues it again. A track that does
// not loop ends once its notes have died away and the queue has run dry.
void MusicStream::Refill(MidiRenderer& renderer) {
    ALint processed = 0, queued = 0, state = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    const bool more = renderer.playing();
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        if (!more) continue;  // the track is over: let the queue drain
        renderer.Render(piece_.data(), kBufferFrames);
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, piece_.data(), static_cast<ALsizei>(piece_.size() * sizeof(float)), kSampleRate);
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (queued == 0) {
        failed_ = true;  // ended
    } else if (state != AL_PLAYING) {
        alSourcePlay(source_);  // the queue ran dry for a moment: carry on
    }
}

}  // namespace ws
