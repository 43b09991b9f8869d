// Music through OpenAL: a thread of its own keeps an OpenAL source's queue of buffers full, so the music
// never waits for a slow frame. A looping track the build rendered ahead of time is read from its file
// a piece at a time; any other track is rendered from its MIDI file by the synthesizer, which is made
// (and its SoundFont loaded, on that thread) only when such a track first plays. Closing never waits
// long for the thread: one caught inside the synthesizer is left behind, and the game still quits.
#pragma once

#include <AL/al.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ws {

class LiveSynthesizer;
class RenderedTrack;

class MusicStream {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBufferFrames = 1024;  // 23 ms a buffer
    static constexpr int kBuffers = 16;         // 372 ms queued ahead: a busy machine may starve the thread
    // A change of track or a stop fades what plays out over this long, so it never ends in a click.
    static constexpr std::chrono::milliseconds kFadeOut{60};
    // The tracks are rendered with their peaks just under full scale (so the page's build-time render never
    // clips) and played this much louder than the volume asked for: at the game's music volume of 0.15
    // their peaks reach about -14 dBFS, under the effects' -6.
    static constexpr float kLevel = 1.6f;
    // How long closing waits for the thread before leaving it behind.
    static constexpr std::chrono::milliseconds kCloseWait{500};
    // The SoundFont loads once the game says its first frame is on screen (Begin), or after this long:
    // loading it beside the window's first draw slows that draw by a fifth of a second's worth of frames.
    static constexpr std::chrono::milliseconds kLongestWaitToLoad{250};

    explicit MusicStream(std::string soundFont);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // From the start of the track; replaces what played. A track silent for all of `clipLength` seconds
    // (0: any length) does not play. A looping track streams from `renderedFile` when that holds it.
    void Play(const std::string& midiFile, const std::string& renderedFile, bool loop, float gain, float pitch, double clipLength = 0.0);
    void Stop();
    void SetGainAndPitch(float gain, float pitch);
    // The first frame is drawn: the SoundFont may load now.
    void Begin();
    // Asked to play and not failed or, for a track that does not loop, ended.
    bool playing() const;
    // Messages of the stream's thread for the game's log (which only the main thread writes).
    std::vector<std::string> TakeWarnings();
    // Whether closing had to leave the thread behind (for tests).
    static int abandonedThreads();
    // Whether the synthesizer has been made, for tests: a rendered track plays without it.
    bool synthesizerMade() const;

private:
    struct Request {
        uint64_t serial = 0;  // a new serial: start afresh
        std::string midiFile;
        std::string renderedFile;
        bool loop = false;
        bool play = false;
        double clipLength = 0.0;
    };
    // What the thread uses; shared, so that a thread left behind at closing still has it.
    struct Shared {
        std::string soundFont;
        ALuint source = 0;
        std::array<ALuint, kBuffers> buffers{};
        std::vector<float> piece;        // the synthesizer's, once it plays
        std::vector<int16_t> samples;    // a rendered track's
        std::set<std::string> unplayable;  // files already reported; the stream's thread only
        // The stream's thread only: the synthesizer, once a track needed it, and the rendered track playing.
        std::unique_ptr<LiveSynthesizer> renderer;
        bool rendererTried = false;
        std::unique_ptr<RenderedTrack> rendered;
        std::string renderedPath;
        std::atomic<bool> synthesizerMade{false};

        mutable std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable finished;
        Request wanted;                    // guarded by mutex
        std::vector<std::string> warnings;  // guarded by mutex
        bool quit = false;                 // guarded by mutex
        bool begun = false;                // guarded by mutex
        bool done = false;                 // guarded by mutex: the thread has returned
        std::atomic<bool> failed{false};   // the wanted track cannot play, or has ended

        // The source's gain is the game's volume times the fade, set by either thread under its own lock.
        std::mutex gainMutex;
        float gain = 1.0f;  // guarded by gainMutex
        float fade = 1.0f;  // guarded by gainMutex
        void SetGain(float value);
        void SetFade(float value);
        void FadeOut();

        void Run();
        void Apply(const Request& request);
        void Refill();
        bool QueuePiece(ALuint buffer);
        LiveSynthesizer* Synthesizer();
        std::unique_ptr<RenderedTrack> OpenRendered(const Request& request);
        void Warn(std::string text);
        bool quitting();
    };

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace ws
