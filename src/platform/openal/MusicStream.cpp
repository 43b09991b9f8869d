#include "platform/openal/MusicStream.h"

#include <AL/alext.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/fluidsynth/MidiRenderer.h"

namespace ws {

namespace {
constexpr auto kPoll = std::chrono::milliseconds(10);  // well inside one buffer's 23 ms
std::atomic<int> abandoned{0};
}  // namespace

MusicStream::MusicStream(std::string soundFont) : shared_(std::make_shared<Shared>()) {
    shared_->soundFont = std::move(soundFont);
    shared_->piece.resize(2 * kBufferFrames);
    alGenSources(1, &shared_->source);
    alGenBuffers(kBuffers, shared_->buffers.data());
    alSourcei(shared_->source, AL_SOURCE_RELATIVE, AL_TRUE);  // music is heard as it is, not from a place
    thread_ = std::thread([shared = shared_] {
        shared->Run();
        std::lock_guard lock(shared->mutex);
        shared->done = true;
        shared->finished.notify_all();
    });
}

MusicStream::~MusicStream() {
    std::unique_lock lock(shared_->mutex);
    shared_->quit = true;
    shared_->wake.notify_one();
    if (!shared_->finished.wait_for(lock, kCloseWait, [&] { return shared_->done; })) {
        // Caught inside the synthesizer: it keeps what it uses, touches nothing of OpenAL again once it
        // comes out, and ends with the program.
        lock.unlock();
        thread_.detach();
        ++abandoned;
        return;
    }
    lock.unlock();
    thread_.join();
    alSourceStop(shared_->source);
    alSourcei(shared_->source, AL_BUFFER, 0);
    alDeleteSources(1, &shared_->source);
    alDeleteBuffers(kBuffers, shared_->buffers.data());
}

int MusicStream::abandonedThreads() { return abandoned; }

void MusicStream::Play(const std::string& midiFile, bool loop, float gain, float pitch, double clipLength) {
    SetGainAndPitch(gain, pitch);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wanted = {shared_->wanted.serial + 1, midiFile, loop, true, clipLength};
        shared_->failed = false;
    }
    shared_->wake.notify_one();
}

void MusicStream::Stop() {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->wanted.play) return;
        shared_->wanted = {shared_->wanted.serial + 1, {}, false, false, 0.0};
    }
    shared_->wake.notify_one();
}

void MusicStream::Begin() {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->begun) return;
        shared_->begun = true;
    }
    shared_->wake.notify_one();
}

void MusicStream::SetGainAndPitch(float gain, float pitch) {
    shared_->SetGain(std::max(gain, 0.0f));
    alSourcef(shared_->source, AL_PITCH, std::max(pitch, 0.0f));
}

bool MusicStream::playing() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->wanted.play && !shared_->failed;
}

std::vector<std::string> MusicStream::TakeWarnings() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->warnings, {});
}

void MusicStream::Shared::Warn(std::string text) {
    std::lock_guard lock(mutex);
    warnings.push_back(std::move(text));
}

void MusicStream::Shared::SetGain(float value) {
    std::lock_guard lock(gainMutex);
    gain = value;
    alSourcef(source, AL_GAIN, gain * fade * kLevel);
}

void MusicStream::Shared::SetFade(float value) {
    std::lock_guard lock(gainMutex);
    fade = value;
    alSourcef(source, AL_GAIN, gain * fade * kLevel);
}

// Lowers a sounding track to silence in small steps (the mixer ramps between them), then waits one
// mixer update so that the silence is what is heard when the source stops. Closing cuts it short.
void MusicStream::Shared::FadeOut() {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return;
    constexpr auto kStep = std::chrono::milliseconds(5);
    constexpr int kSteps = static_cast<int>(kFadeOut / kStep);
    for (int i = 1; i <= kSteps; ++i) {
        if (quitting()) return;
        SetFade(1.0f - static_cast<float>(i) / kSteps);
        std::this_thread::sleep_for(kStep);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // longer than one update of the mixer
}

bool MusicStream::Shared::quitting() {
    std::lock_guard lock(mutex);
    return quit;
}

void MusicStream::Shared::Run() {
    {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, kLongestWaitToLoad, [&] { return quit || begun; });
        if (quit) return;
    }
    std::string error;
    std::unique_ptr<MidiRenderer> renderer = MidiRenderer::Create(soundFont, kSampleRate, error);
    if (!renderer) Warn(error + "; the game goes on without music");
    uint64_t applied = 0;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, kPoll, [&] { return quit || wanted.serial != applied; });
            if (quit) return;
            request = wanted;
        }
        if (request.serial != applied) {
            applied = request.serial;
            Apply(request, renderer.get());
        }
        if (request.play && renderer && !failed) Refill(*renderer);
    }
}

// Fades out what plays, then starts the wanted track afresh with a full queue, or stops; what was
// queued is dropped either way.
void MusicStream::Shared::Apply(const Request& request, MidiRenderer* renderer) {
    FadeOut();
    if (quitting()) return;  // OpenAL may be closing
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    SetFade(1.0f);
    if (!request.play || !renderer) {
        if (renderer) renderer->Stop();
        if (request.play) failed = true;  // no SoundFont: already said once
        return;
    }
    std::string error;
    if (!renderer->Start(request.midiFile, request.loop, request.clipLength, error)) {
        if (unplayable.insert(request.midiFile).second) Warn(error + "; no music plays");  // once a file
        failed = true;
        return;
    }
    for (ALuint buffer : buffers) {
        renderer->Render(piece.data(), kBufferFrames);
        if (quitting()) return;  // OpenAL may be closing
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, piece.data(), static_cast<ALsizei>(piece.size() * sizeof(float)), kSampleRate);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    alSourcePlay(source);
}

// Renders a fresh piece into every buffer that has been heard and queues it again. A track that does
// not loop ends once its notes have died away and the queue has run dry.
void MusicStream::Shared::Refill(MidiRenderer& renderer) {
    ALint processed = 0, queued = 0, state = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    const bool more = renderer.playing();
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (!more) continue;  // the track is over: let the queue drain
        renderer.Render(piece.data(), kBufferFrames);
        if (quitting()) return;  // OpenAL may be closing
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, piece.data(), static_cast<ALsizei>(piece.size() * sizeof(float)), kSampleRate);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (queued == 0) {
        failed = true;  // ended
    } else if (state != AL_PLAYING) {
        alSourcePlay(source);  // the queue ran dry for a moment: carry on
    }
}

}  // namespace ws
