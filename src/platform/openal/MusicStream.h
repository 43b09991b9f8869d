// Music through OpenAL: a thread of its own renders the playing MIDI track in small pieces and keeps an
// OpenAL source's queue of buffers full, so the music never waits for a slow frame. The SoundFont is
// loaded on that thread too, so the first frame does not wait for it.
#pragma once

#include <AL/al.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ws {

class MusicStream {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBufferFrames = 1024;  // 23 ms a buffer
    static constexpr int kBuffers = 16;         // 372 ms queued ahead: a busy machine may starve the thread

    explicit MusicStream(std::string soundFont);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // From the start of the track; replaces what played.
    void Play(const std::string& midiFile, bool loop, float gain, float pitch);
    void Stop();
    void SetGainAndPitch(float gain, float pitch);
    // Asked to play and not failed or, for a track that does not loop, ended.
    bool playing() const;
    // Messages of the stream's thread for the game's log (which only the main thread writes).
    std::vector<std::string> TakeWarnings();

private:
    struct Request {
        uint64_t serial = 0;  // a new serial: start afresh
        std::string midiFile;
        bool loop = false;
        bool play = false;
    };

    void Run();
    void Apply(const Request& request, class MidiRenderer* renderer);
    void Refill(class MidiRenderer& renderer);
    void Warn(std::string text);

    const std::string soundFont_;
    ALuint source_ = 0;
    std::array<ALuint, kBuffers> buffers_{};
    std::vector<float> piece_;
    std::set<std::string> unplayable_;  // files already reported; the stream's thread only

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Request wanted_;                 // guarded by mutex_
    std::vector<std::string> warnings_;  // guarded by mutex_
    bool quit_ = false;              // guarded by mutex_
    std::atomic<bool> failed_{false};  // the wanted track cannot play, or has ended
    std::thread thread_;
};

}  // namespace ws
