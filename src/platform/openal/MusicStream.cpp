#include "platform/openal/MusicStream.h"

#include <AL/alext.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/MidiFile.h"
#include "platform/RenderedTrack.h"
#include "platform/openal/SynthModule.h"

namespace ws {

namespace {
constexpr auto kPoll = std::chrono::milliseconds(10);  // well inside one buffer's 23 ms
constexpr std::uintmax_t kLargestMidiFile = 4 << 20;  // the game's tracks are a few kilobytes
std::atomic<int> abandoned{0};
}  // namespace

MusicStream::MusicStream(std::string soundFont) : shared_(std::make_shared<Shared>()) {
    shared_->soundFont = std::move(soundFont);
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

bool MusicStream::synthesizerMade() const { return shared_->synthesizerMade; }

void MusicStream::Play(const std::string& midiFile, const std::string& renderedFile, bool loop, float gain, float pitch, double clipLength) {
    SetGainAndPitch(gain, pitch);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wanted = {shared_->wanted.serial + 1, midiFile, renderedFile, loop, true, clipLength};
        shared_->failed = false;
    }
    shared_->wake.notify_one();
}

void MusicStream::Stop() {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->wanted.play) return;
        shared_->wanted = {shared_->wanted.serial + 1, {}, {}, false, false, 0.0};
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
            Apply(request);
        }
        if (request.play && (rendered || renderer) && !failed) Refill();
    }
}

// The synthesizer, loaded and made when a track first needs it; null (said once) without a SoundFont
// or the synthesizer's module.
LiveSynthesizer* MusicStream::Shared::Synthesizer() {
    if (!rendererTried) {
        rendererTried = true;
        std::string error;
        renderer = MakeLiveSynthesizer(soundFont, kSampleRate, error);
        if (renderer) synthesizerMade = true;
        else Warn(error + "; the game goes on without music");
    }
    return renderer.get();
}

// The track rendered ahead of time, when the request loops and its file was made from this very MIDI
// file (and SoundFont). A file that is there but cannot be used is said once; the synthesizer plays then.
std::unique_ptr<RenderedTrack> MusicStream::Shared::OpenRendered(const Request& request) {
    if (!request.loop || request.renderedFile.empty()) return nullptr;
    std::error_code ec;
    if (!std::filesystem::exists(request.renderedFile, ec)) return nullptr;
    // The MIDI file is read through as the synthesizer would: one it would refuse is refused by it, with its reason.
    const std::uintmax_t size = std::filesystem::file_size(request.midiFile, ec);
    if (ec || size > kLargestMidiFile) return nullptr;
    std::ifstream in(request.midiFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MidiSummary summary;
    std::string why;
    if (bytes.size() != size || !ReadMidi(bytes, summary, why)) return nullptr;
    if (request.clipLength > 0.0 && summary.firstNote >= request.clipLength) return nullptr;
    // Without the SoundFont at hand the rendering is still the music the build made.
    const std::uintmax_t fontBytes = std::filesystem::file_size(soundFont, ec);
    std::unique_ptr<RenderedTrack> track = RenderedTrack::Open(request.renderedFile, HashBytes(bytes), ec ? 0 : fontBytes, why);
    if (track && track->sampleRate() != kSampleRate) {
        why = request.renderedFile + " holds another sample rate";
        track.reset();
    }
    if (!track && unplayable.insert(request.renderedFile).second) Warn(why + "; the track is synthesized instead");
    return track;
}

// One piece of what plays into `buffer`: a rendered track's 16-bit frames as its file holds them, the
// synthesizer's as floats. False when a rendered track's file fails (said once), or OpenAL may be closing.
bool MusicStream::Shared::QueuePiece(ALuint buffer) {
    if (rendered) {
        samples.resize(2 * kBufferFrames);
        if (!rendered->Render(samples.data(), kBufferFrames)) {
            Warn("the rendered track " + renderedPath + " could not be read; no music plays");
            failed = true;
            return false;
        }
        if (quitting()) return false;
        alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)), kSampleRate);
    } else {
        piece.resize(2 * kBufferFrames);
        renderer->Render(piece.data(), kBufferFrames);
        if (quitting()) return false;
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, piece.data(), static_cast<ALsizei>(piece.size() * sizeof(float)), kSampleRate);
    }
    alSourceQueueBuffers(source, 1, &buffer);
    return true;
}

// Fades out what plays, then starts the wanted track afresh with a full queue, or stops; what was
// queued is dropped either way.
void MusicStream::Shared::Apply(const Request& request) {
    FadeOut();
    if (quitting()) return;  // OpenAL may be closing
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    SetFade(1.0f);
    rendered.reset();
    if (renderer) renderer->Stop();
    if (!request.play) return;
    rendered = OpenRendered(request);
    renderedPath = rendered ? request.renderedFile : std::string();
    if (!rendered) {
        LiveSynthesizer* synthesizer = Synthesizer();
        if (!synthesizer) {
            failed = true;  // no SoundFont: already said once
            return;
        }
        std::string error;
        if (!synthesizer->Start(request.midiFile, request.loop, request.clipLength, error)) {
            if (unplayable.insert(request.midiFile).second) Warn(error + "; no music plays");  // once a file
            failed = true;
            return;
        }
    }
    for (ALuint buffer : buffers)
        if (!QueuePiece(buffer)) return;
    alSourcePlay(source);
}

// Renders a fresh piece into every buffer that has been heard and queues it again. A track that does
// not loop ends once its notes have died away and the queue has run dry; a rendered one loops for ever.
void MusicStream::Shared::Refill() {
    ALint processed = 0, queued = 0, state = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    const bool more = rendered || renderer->playing();
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (!more) continue;  // the track is over: let the queue drain
        if (!QueuePiece(buffer)) return;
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
