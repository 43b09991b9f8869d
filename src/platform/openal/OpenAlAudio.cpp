#include "platform/openal/OpenAlAudio.h"

#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/openal/MusicStream.h"

namespace ws {

namespace {

// OpenAL Soft and ALSA print their own lines when no device opens; the game says it once, in its log,
// unless OpenAL Soft was asked to explain (ALSOFT_LOGLEVEL).
ALCdevice* OpenDeviceQuietly() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return alcOpenDevice(nullptr);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    std::fflush(stderr);
    if (saved >= 0) dup2(saved, STDERR_FILENO);
    for (int fd : {saved, null})
        if (fd >= 0) close(fd);
    return device;
}

// The backend a window plays through: the device's, or a silent one, with the opening's messages.
std::unique_ptr<AudioBackend> Opened(std::unique_ptr<OpenAlAudio> audio, bool enabled, const std::string& error, const std::string& warning,
                                     Log& log) {
    if (audio) {
        if (!warning.empty()) log.Warning("Sound: " + warning);
        audio->UseLog(log);
        return audio;
    }
    if (enabled) log.Warning("Sound: " + error + "; the game goes on without sound");
    else log.Info("Sound: turned off by --no-sound");
    auto silent = std::make_unique<HeadlessAudio>();
    silent->SetRecording(false);
    return silent;
}

}  // namespace

std::unique_ptr<AudioBackend> OpenAudio(const AudioSettings& settings, Log& log) {
    std::string error, warning;
    std::unique_ptr<OpenAlAudio> audio = settings.enabled ? OpenAlAudio::Open(OpenDeviceQuietly(), settings, error, warning) : nullptr;
    return Opened(std::move(audio), settings.enabled, error, warning, log);
}

AudioOpening::AudioOpening(const AudioSettings& settings) : enabled_(settings.enabled) {
    if (!enabled_) return;
    // stderr is quieted while the device opens: here, so that nothing another thread prints is lost.
    ALCdevice* device = OpenDeviceQuietly();
    thread_ = std::thread([this, device, settings] {
        audio_ = OpenAlAudio::Open(device, settings, error_, warning_);
        done_ = true;
    });
}

AudioOpening::~AudioOpening() {
    if (thread_.joinable()) thread_.join();
}

std::unique_ptr<AudioBackend> AudioOpening::Take(Log& log) {
    if (thread_.joinable()) thread_.join();
    return Opened(std::move(audio_), enabled_, error_, warning_, log);
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(ALCdevice* device, const AudioSettings& settings, std::string& error, std::string& warning) {
    if (!device) {
        error = "no audio device opens (ALSOFT_LOGLEVEL=3 tells why)";
        return nullptr;
    }
    // No effect sends: the game sends nothing to reverb or echo, and each of OpenAL Soft's 256 voices
    // would keep room for two. (The page's OpenAL has no effects to ask about.)
#ifdef ALC_MAX_AUXILIARY_SENDS
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#else
    const ALCint attributes[] = {0};
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device refuses a context";
        return nullptr;
    }
    std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio(device, context));
    for (int i = 0; i < settings.voices; ++i) {
        Voice v;
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) break;  // the device allows fewer: make do
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);  // heard as they are, from no place
        audio->voices_.push_back(v);
    }
    if (alIsExtensionPresent("AL_EXT_FLOAT32"))
        audio->music_ = std::make_unique<MusicStream>(settings.soundFont);
    else
        warning = "the audio device cannot play float samples; no music plays";
    return audio;
}

OpenAlAudio::OpenAlAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

OpenAlAudio::~OpenAlAudio() {
    music_.reset();
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

bool OpenAlAudio::Owns(const Voice& v, const AudioSource& source) const { return v.key == &source && !v.owner.expired(); }

OpenAlAudio::Voice* OpenAlAudio::VoiceOf(const AudioSource& source) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return Owns(v, source); });
    return it == voices_.end() ? nullptr : &*it;
}

const OpenAlAudio::Voice* OpenAlAudio::VoiceOf(const AudioSource& source) const {
    return const_cast<OpenAlAudio*>(this)->VoiceOf(source);
}

void OpenAlAudio::Release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.owner.reset();
    v.key = nullptr;
}

// A voice that is free or has finished; else the one that has sounded longest yields, and a looping
// sound (which would never finish by itself) only when every voice loops.
OpenAlAudio::Voice& OpenAlAudio::FreeVoice() {
    for (Voice& v : voices_) {
        ALint state = AL_STOPPED;
        if (!v.owner.expired()) alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            Release(v);
            return v;
        }
    }
    Voice* yields = &voices_.front();
    for (Voice& v : voices_)
        if (std::pair(v.loop, v.started) < std::pair(yields->loop, yields->started)) yields = &v;
    Release(*yields);
    return *yields;
}

ALuint OpenAlAudio::BufferOf(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
    if (it != buffers_.end()) {  // a clip that is gone, and a new one at its address
        for (Voice& v : voices_) {
            ALint attached = 0;
            alGetSourcei(v.source, AL_BUFFER, &attached);
            if (static_cast<ALuint>(attached) == it->second.buffer) Release(v);
        }
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    const std::vector<int16_t>& samples = clip->Samples();
    if (samples.empty()) return 0;
    Buffer b{clip, 0};
    alGenBuffers(1, &b.buffer);
    alBufferData(b.buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->sampleRate);
    buffers_.emplace(clip.get(), b);
    clip->ForgetMadeSamples();  // the buffer holds them now
    return b.buffer;
}

void OpenAlAudio::Play(AudioSource& source) {
    Stop(source);
    const AudioClipPtr& clip = source.clip;
    if (!clip) return;
    if (!clip->midiFile.empty()) {
        if (!music_) return;
        musicOwner_ = source.weak_from_this();  // one music stream: the latest to play it has it
        musicKey_ = &source;
        music_->Play(clip->midiFile, clip->renderedFile, source.loop, source.volume, source.pitch, clip->length);
        return;
    }
    if (clip->sampleRate <= 0 || voices_.empty()) return;
    const ALuint buffer = BufferOf(clip);
    if (!buffer) return;  // no samples
    Voice& v = FreeVoice();
    v.owner = source.weak_from_this();
    v.key = &source;
    v.started = ++plays_;
    v.loop = source.loop;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_MAX_GAIN, 2.0f);  // a clip started twice at once sounds once, up to twice as loud
    alSourcef(v.source, AL_GAIN, std::max(0.0f, static_cast<float>(source.volume)));
    alSourcef(v.source, AL_PITCH, std::max(0.0f, static_cast<float>(source.pitch)));
    alSourcePlay(v.source);
}

void OpenAlAudio::Stop(AudioSource& source) { Forget(source); }

bool OpenAlAudio::IsPlaying(const AudioSource& source) const {
    if (musicKey_ == &source && !musicOwner_.expired()) return music_->playing();
    const Voice* v = VoiceOf(source);
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenAlAudio::Forget(const AudioSource& source) {
    if (musicKey_ == &source) {
        music_->Stop();
        musicOwner_.reset();
        musicKey_ = nullptr;
    }
    for (Voice& v : voices_)
        if (v.key == &source) Release(v);
}

void OpenAlAudio::Changed(const AudioSource& source) {
    const float gain = std::max(0.0f, static_cast<float>(source.volume));
    const float pitch = std::max(0.0f, static_cast<float>(source.pitch));
    if (musicKey_ == &source && !musicOwner_.expired()) music_->SetGainAndPitch(gain, pitch);
    if (Voice* v = VoiceOf(source)) {
        alSourcef(v->source, AL_GAIN, gain);
        alSourcef(v->source, AL_PITCH, pitch);
    }
}

void OpenAlAudio::Update() {
    if (music_) music_->Begin();  // called after the frame is drawn
    for (Voice& v : voices_)
        if (v.key && v.owner.expired()) Release(v);
    if (musicKey_ && musicOwner_.expired()) {
        music_->Stop();
        musicKey_ = nullptr;
    }
    if (music_)
        for (const std::string& w : music_->TakeWarnings())
            if (log_) log_->Warning("Music: " + w);
}

void OpenAlAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // The whole device holds still, music and effects at their place; without the extension, a mute.
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        (paused ? pause : resume)(device_);
    } else {
        alListenerf(AL_GAIN, paused ? 0.0f : 1.0f);
    }
}

int OpenAlAudio::busyVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
        ALint state = AL_STOPPED;
        if (!v.owner.expired()) alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }));
}

}  // namespace ws
