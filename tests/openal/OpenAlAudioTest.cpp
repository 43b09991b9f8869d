// The OpenAL backend heard through OpenAL Soft's wave backend: real playing state, loops, a volume or
// pitch change reaching a playing sound, the voice limit, released voices, pause, streamed music, and
// the silent fallbacks. Sound runs in real time here, so each test waits a fraction of a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

#include <unistd.h>

#include "content/Clips.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/openal/DeferredAudio.h"
#include "platform/openal/MusicStream.h"
#include "platform/openal/OpenAlAudio.h"
#include "platform/openal/SynthModule.h"
#include "openal/WaveDevice.h"
#include "support/WavFile.h"

namespace ws {
namespace {

using namespace std::chrono_literals;

AudioClipPtr Tone(double hz, double seconds) {
    AudioClip clip{.name = "tone", .sampleRate = 44100};
    clip.samples.resize(static_cast<std::size_t>(seconds * 44100));
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<int16_t>(16000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100));
    clip.length = seconds;
    return std::make_shared<const AudioClip>(std::move(clip));
}

AudioClipPtr Track(const std::string& file) {
    return std::make_shared<const AudioClip>(AudioClip{.name = "music", .length = 64.0, .midiFile = file});
}

// The mixer runs in real time and a busy machine delays it, so an end is waited for, not timed.
bool EndsWithin(const AudioSource& source, std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit; waited += 10ms) {
        if (!source.isPlaying()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return !source.isPlaying();
}

class OpenAlAudioTest : public ::testing::Test {
protected:
    void SetUp() override { Open({}); }

    void Open(AudioSettings settings) {
        test::WaveFile();
        engine.UseAudio(std::make_unique<HeadlessAudio>());  // one device at a time
        engine.UseAudio(OpenAudio(settings, engine.log()));
        audio = dynamic_cast<OpenAlAudio*>(&engine.audio());
        ASSERT_TRUE(audio) << "the wave backend did not open";
    }
    // Closes the device, which finishes the file, and reads what was heard.
    test::Wav Heard() {
        engine.UseAudio(std::make_unique<HeadlessAudio>());
        audio = nullptr;
        return test::ReadWav(test::WaveFile());
    }
    AudioSource& Source(const std::string& name, AudioClipPtr clip) {
        auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    LogCapture log{engine.log()};
    OpenAlAudio* audio = nullptr;
};

TEST_F(OpenAlAudioTest, AClipPlaysForItsLengthAndALoopUntilStopped) {
    AudioSource& blip = Source("Blip", Tone(660, 0.1));
    AudioSource& hum = Source("Hum", Tone(220, 0.1));
    hum.loop = true;
    blip.Play();
    hum.Play();
    EXPECT_TRUE(blip.isPlaying());
    EXPECT_TRUE(EndsWithin(blip, 2000ms));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(hum.isPlaying());
    hum.Stop();
    EXPECT_FALSE(hum.isPlaying());
    EXPECT_EQ(audio->busyVoices(), 0);

    const test::Wav wav = Heard();
    const double start = wav.Onset(0.0, 0.05);
    ASSERT_GE(start, 0.0) << "nothing was heard";
    EXPECT_GT(wav.Rms(wav.End(0.05) - 0.1, wav.End(0.05)), 0.05) << "the loop went on after the clip";
    EXPECT_GT(wav.End(0.05) - start, 0.15);
}

TEST_F(OpenAlAudioTest, AVolumeOrPitchChangeReachesAPlayingSound) {
    AudioSource& hum = Source("Hum", Tone(441, 0.5));
    hum.loop = true;
    hum.Play();
    std::this_thread::sleep_for(250ms);
    hum.volume = 0.25f;
    std::this_thread::sleep_for(250ms);
    hum.pitch = 2.0f;
    std::this_thread::sleep_for(250ms);
    hum.Stop();

    // The first and the last tenth of a second heard: loud and low, then soft and an octave up.
    const test::Wav wav = Heard();
    const double start = wav.Onset(0.0, 0.005), end = wav.End(0.005);
    ASSERT_GT(end - start, 0.5);
    const double first = wav.Rms(start + 0.02, start + 0.12), last = wav.Rms(end - 0.12, end - 0.02);
    EXPECT_NEAR(last / first, 0.25, 0.05);
    EXPECT_NEAR(wav.Crossings(start + 0.02, start + 0.12), 441, 25);
    EXPECT_NEAR(wav.Crossings(end - 0.12, end - 0.02), 882, 35);
}

TEST_F(OpenAlAudioTest, WhenEveryVoiceIsBusyTheOldestYieldsAndLoopsYieldLast) {
    Open({.voices = 3});
    AudioSource& loop = Source("Loop", Tone(220, 0.5));
    loop.loop = true;
    AudioSource& first = Source("First", Tone(330, 2.0));
    AudioSource& second = Source("Second", Tone(440, 2.0));
    AudioSource& third = Source("Third", Tone(550, 2.0));
    loop.Play();
    first.Play();
    second.Play();
    third.Play();
    EXPECT_TRUE(loop.isPlaying()) << "the oldest, but it loops";
    EXPECT_FALSE(first.isPlaying()) << "the oldest of the rest yields";
    EXPECT_TRUE(second.isPlaying());
    EXPECT_TRUE(third.isPlaying());
    EXPECT_EQ(audio->busyVoices(), 3);

    second.Play();  // a source that plays again keeps to one voice
    EXPECT_TRUE(third.isPlaying());
    EXPECT_EQ(audio->busyVoices(), 3);
}

TEST_F(OpenAlAudioTest, ASourceThatGoesReleasesItsVoice) {
    AudioSource& hum = Source("Hum", Tone(220, 0.5));
    hum.loop = true;
    hum.Play();
    EXPECT_EQ(audio->busyVoices(), 1);
    hum.gameObject().Destroy();
    engine.Step();
    EXPECT_EQ(audio->busyVoices(), 0);
}

TEST_F(OpenAlAudioTest, PausedSoundHoldsItsPlace) {
    AudioSource& blip = Source("Blip", Tone(660, 0.2));
    blip.Play();
    audio->SetPaused(true);
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(blip.isPlaying()) << "paused, not over";
    audio->SetPaused(false);
    EXPECT_TRUE(EndsWithin(blip, 2000ms));
}

TEST_F(OpenAlAudioTest, MusicStreamsWithoutAGapWhileTheGameIsSlow) {
    AudioSource& music = Source("Music", Track(std::string(WS_SOURCE_DIR) + "/assets/music/drift.mid"));
    music.loop = true;
    music.volume = 0.15f;
    music.Play();
    for (int frame = 0; frame < 12; ++frame) {  // frames of 100 ms
        std::this_thread::sleep_for(100ms);
        engine.Step();
    }
    EXPECT_TRUE(music.isPlaying());
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;

    // The SoundFont loads on the stream's thread, so the music may start late on a busy machine.
    const test::Wav wav = Heard();
    const double start = wav.Onset(0.0, 0.005), end = wav.End(0.005);
    ASSERT_GE(start, 0.0) << "no music";
    ASSERT_GT(end - start, 0.4);
    EXPECT_GT(wav.Rms(start, end), 0.01);
    for (double t = start + 0.05; t + 0.02 < end; t += 0.01)
        ASSERT_GT(wav.Rms(t, t + 0.02), 1e-4) << "a gap at " << t - start << " s";
    EXPECT_LT(wav.peakRaw, 32767);
}

// Stopped, the music fades out rather than being cut mid-note: the last 30 ms before silence are far
// quieter than the music was, and the very last samples nearly silent.
TEST_F(OpenAlAudioTest, StoppedMusicFadesOutWithoutAClick) {
    AudioSource& music = Source("Music", Track(std::string(WS_SOURCE_DIR) + "/assets/music/drift.mid"));
    music.loop = true;
    music.volume = 0.5f;
    music.Play();
    // The SoundFont loads on the stream's thread: wait until the music sounds, then let it play on.
    for (int waited = 0; waited < 300 && !music.isPlaying(); ++waited) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(1200ms);
    music.Stop();
    std::this_thread::sleep_for(400ms);

    const test::Wav wav = Heard();
    const double start = wav.Onset(0.0, 0.005), silent = wav.End(0.0005);
    ASSERT_GE(start, 0.0) << "no music";
    ASSERT_GT(silent - start, 0.6);
    const double playing = wav.Rms(silent - 0.5, silent - 0.1);
    ASSERT_GT(playing, 0.01);
    const double last = wav.Rms(silent - 0.03, silent);
    EXPECT_LT(last, 0.4 * playing) << "cut, not faded: " << last / playing;
    double lastPeak = 0.0;
    for (std::size_t i = wav.At(silent - 0.005); i < wav.At(silent); ++i) lastPeak = std::max(lastPeak, std::abs(static_cast<double>(wav.mono[i])));
    EXPECT_LT(lastPeak, playing) << "a click at the end";
}

// The shipped tracks stream from their renderings: the synthesizer is never made, and the music sounds
// as the synthesizer's own: as loud, with the same peaks, over the first two seconds.
TEST_F(OpenAlAudioTest, AShippedTrackStreamsFromItsRenderingAndSoundsAsItsSynthesis) {
    const AudioClipPtr& shipped = content::Clips().music[0];
    ASSERT_TRUE(std::filesystem::exists(shipped->renderedFile)) << "the build renders " << shipped->renderedFile;
    AudioClip synthesized = *shipped;
    synthesized.renderedFile.clear();
    struct Listened {
        double rms = 0.0, peak = 0.0;
        bool synthesizer = false;
    };
    const auto listen = [&](AudioClipPtr clip) {
        Open({});
        AudioSource& music = Source("Music", std::move(clip));
        music.loop = true;
        music.volume = 0.5f;
        music.Play();
        for (int waited = 0; waited < 300 && !music.isPlaying(); ++waited) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(2500ms);
        Listened h;
        h.synthesizer = audio->music()->synthesizerMade();
        music.gameObject().Destroy();
        engine.Step();
        const test::Wav wav = Heard();
        const double start = wav.Onset(0.0, 0.005);
        EXPECT_GE(start, 0.0) << "no music";
        h.rms = wav.Rms(start, start + 2.0);
        for (std::size_t i = wav.At(start); i < wav.At(start + 2.0); ++i) h.peak = std::max(h.peak, std::abs(static_cast<double>(wav.mono[i])));
        return h;
    };
    const Listened streamed = listen(shipped), live = listen(std::make_shared<const AudioClip>(synthesized));
    EXPECT_FALSE(streamed.synthesizer);
    EXPECT_TRUE(live.synthesizer);
    ASSERT_GT(live.rms, 0.01);
    EXPECT_NEAR(20 * std::log10(streamed.rms / live.rms), 0.0, 0.2) << "dB";
    EXPECT_NEAR(20 * std::log10(streamed.peak / live.peak), 0.0, 0.2) << "dB";
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

// A rendering that cannot be played for a track (made from another MIDI file, a track changed since the
// build; or damaged, a byte of its music changed) is not played: one warning naming it, and the
// synthesizer plays the track as its file now is.
TEST_F(OpenAlAudioTest, ARenderingOfAnotherMidiFileOrDamagedIsOneWarningAndTheTrackIsSynthesized) {
    const auto& music = content::Clips().music;
    const std::string damaged = (std::filesystem::temp_directory_path() / ("warpslide-damaged-" + std::to_string(getpid()) + ".track")).string();
    {
        std::ifstream in(music[1]->renderedFile, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1000u);
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    struct Case {
        std::string renderedFile, says;
    } cases[] = {{music[0]->renderedFile, "another MIDI file"}, {damaged, "damaged"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderedFile);
        Open({});
        const std::size_t before = log.lines().size();
        AudioClip changed = *music[1];
        changed.renderedFile = c.renderedFile;
        AudioSource& source = Source("Music", std::make_shared<const AudioClip>(changed));
        source.loop = true;
        for (int i = 0; i < 2; ++i) {
            source.Play();
            for (int waited = 0; waited < 300 && !audio->music()->synthesizerMade(); ++waited) std::this_thread::sleep_for(10ms);
            std::this_thread::sleep_for(100ms);
            engine.Step();
        }
        EXPECT_TRUE(source.isPlaying());
        EXPECT_TRUE(audio->music()->synthesizerMade());
        ASSERT_EQ(log.lines().size(), before + 1);
        const LogLine& said = log.lines()[before];
        EXPECT_EQ(said.level, LogLevel::Warning);
        EXPECT_NE(said.text.find(c.renderedFile), std::string::npos) << said.text;
        EXPECT_NE(said.text.find(c.says), std::string::npos) << said.text;
        source.gameObject().Destroy();
        engine.Step();
    }
    std::filesystem::remove(damaged);
}

TEST_F(OpenAlAudioTest, WithoutTheSoundFontOneWarningAndNoMusic) {
    Open({.soundFont = "/nonexistent/GeneralUser.sf2"});
    AudioSource& music = Source("Music", Track(std::string(WS_SOURCE_DIR) + "/assets/music/drift.mid"));
    music.loop = true;
    for (int i = 0; i < 3; ++i) {
        music.Play();
        std::this_thread::sleep_for(50ms);
        engine.Step();
    }
    EXPECT_FALSE(music.isPlaying());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("/nonexistent/GeneralUser.sf2"), std::string::npos) << log.lines()[0].text;

    AudioSource& blip = Source("Blip", Tone(660, 0.5));
    blip.Play();
    EXPECT_TRUE(blip.isPlaying()) << "the effects still sound";
}

// The synthesizer comes from its module beside the program, in the build tree as once installed.
TEST(SynthModuleTest, TheModuleIsTakenFromTheLibFolderBesideTheProgram) {
    const std::filesystem::path file = SynthModuleFile();
    EXPECT_EQ(file.filename(), "warpslide-synth.so");
    EXPECT_EQ(file.parent_path().filename(), "warpslide");
    EXPECT_EQ(file.parent_path().parent_path().filename(), "games");
    EXPECT_EQ(file.parent_path().parent_path().parent_path().filename(), "lib");
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    std::string error;
    EXPECT_TRUE(MakeLiveSynthesizer(AudioSettings{}.soundFont, 44100, error)) << error;
}

// A module that is missing, or not a module, says which file and why, and makes nothing.
TEST(SynthModuleTest, AModuleThatCannotBeLoadedNamesItsFileAndWhy) {
    const std::string notModule = ::testing::TempDir() + "ws-not-a-module.so";
    std::ofstream(notModule) << "not a shared object\n";
    const struct {
        std::string file;
        const char* says;
    } cases[] = {{"/nonexistent/lib/games/warpslide/warpslide-synth.so", "No such file"}, {notModule, "could not be loaded"}};
    for (const auto& c : cases) {
        UseSynthModuleFile(c.file);
        std::string error;
        EXPECT_FALSE(MakeLiveSynthesizer(AudioSettings{}.soundFont, 44100, error)) << c.file;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    UseSynthModuleFile({});
    std::filesystem::remove(notModule);
}

// Without the module a track that must be synthesized is one warning naming it and plays silently; a
// rendered track and the effects still sound.
TEST_F(OpenAlAudioTest, WithoutTheSynthesizerModuleOneWarningAndTheTrackIsSilent) {
    const std::string missing = "/nonexistent/lib/games/warpslide/warpslide-synth.so";
    UseSynthModuleFile(missing);
    AudioSource& live = Source("Live", Track(std::string(WS_SOURCE_DIR) + "/assets/music/drift.mid"));
    live.loop = true;
    for (int i = 0; i < 3; ++i) {
        live.Play();
        for (int waited = 0; waited < 300 && log.lines().empty(); ++waited) {
            std::this_thread::sleep_for(10ms);
            engine.Step();
        }
    }
    std::this_thread::sleep_for(50ms);
    engine.Step();
    UseSynthModuleFile({});
    EXPECT_FALSE(live.isPlaying());
    EXPECT_FALSE(audio->music()->synthesizerMade());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find(missing), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("No such file"), std::string::npos) << log.lines()[0].text;

    AudioSource& blip = Source("Blip", Tone(660, 0.5));
    blip.Play();
    EXPECT_TRUE(blip.isPlaying()) << "the effects still sound";
    live.gameObject().Destroy();
    engine.Step();
    AudioSource& shipped = Source("Shipped", content::Clips().music[0]);
    shipped.loop = true;
    shipped.Play();
    std::this_thread::sleep_for(200ms);
    engine.Step();
    EXPECT_TRUE(shipped.isPlaying()) << "a rendered track needs no synthesizer";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(OpenAlAudioTest, ATrackThatIsNoMidiFileIsOneWarning) {
    AudioSource& music = Source("Music", Track(std::string(WS_SOURCE_DIR) + "/README.md"));
    for (int i = 0; i < 3; ++i) {
        music.Play();
        for (int waited = 0; waited < 300 && log.lines().empty(); ++waited) {  // the SoundFont loads first
            std::this_thread::sleep_for(10ms);
            engine.Step();
        }
    }
    std::this_thread::sleep_for(100ms);
    engine.Step();
    EXPECT_FALSE(music.isPlaying());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("README.md"), std::string::npos) << log.lines()[0].text;
}

// Files the synthesizer would spin on for ever (an empty track, a real track cut short, notes that
// take no time): each is one warning naming it and why, no music, and the stream closes at once.
TEST_F(OpenAlAudioTest, ATrackThatWouldHangTheSynthesizerIsOneWarningAndNoMusic) {
    const struct {
        const char* file;
        const char* says;
    } cases[] = {{"empty-track.mid", "it holds no notes"},
                 {"cut-track.mid", "track 3 is cut short"},
                 {"no-time.mid", "it lasts no time"},
                 {"smpte-time.mid", "SMPTE"}};
    for (const auto& c : cases) {
        const std::string file = std::string(WS_FIXTURES_DIR) + "/music/" + c.file;
        AudioSource& music = Source("Music", Track(file));
        music.loop = true;
        log.Take();
        for (int i = 0; i < 2; ++i) {
            music.Play();
            for (int waited = 0; waited < 300 && log.lines().empty(); ++waited) {  // the SoundFont loads first
                std::this_thread::sleep_for(10ms);
                engine.Step();
            }
        }
        std::this_thread::sleep_for(50ms);
        engine.Step();
        EXPECT_FALSE(music.isPlaying()) << c.file;
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find(file), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
        music.gameObject().Destroy();
        engine.Step();
    }
    Heard();  // closes the stream
    EXPECT_EQ(MusicStream::abandonedThreads(), 0) << "the music thread was stuck at closing";
}

// The window's way: the context is made on a thread while the window opens, and taken before the scene.
TEST_F(OpenAlAudioTest, OpenedBesideTheWindowItPlaysTheFirstSoundAndLogsToTheGame) {
    engine.UseAudio(std::make_unique<HeadlessAudio>());  // one device at a time
    AudioOpening opening({.soundFont = "/nonexistent/GeneralUser.sf2"});
    engine.UseAudio(opening.Take(engine.log()));
    audio = dynamic_cast<OpenAlAudio*>(&engine.audio());
    ASSERT_TRUE(audio) << "the wave backend did not open";
    AudioSource& blip = Source("Blip", Tone(660, 0.3));
    blip.Play();
    EXPECT_TRUE(blip.isPlaying());
    AudioSource& music = Source("Music", Track(std::string(WS_SOURCE_DIR) + "/assets/music/drift.mid"));
    music.Play();
    for (int waited = 0; waited < 300 && log.lines().empty(); ++waited) {  // the SoundFont loads first
        std::this_thread::sleep_for(10ms);
        engine.Step();
    }
    ASSERT_EQ(log.lines().size(), 1u) << "the music's warning reaches the game's log";
    EXPECT_NE(log.lines()[0].text.find("/nonexistent/GeneralUser.sf2"), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(EndsWithin(blip, 2000ms));

    const test::Wav wav = Heard();
    const double start = wav.Onset(0.0, 0.05);
    ASSERT_GE(start, 0.0) << "the first sound was not heard";
    EXPECT_GT(wav.End(0.05) - start, 0.25);
}

// The window's sound before its device is there: what still plays by the game's timing then (a loop)
// starts on the device once it opens, what has ended (a short clip) or was stopped does not.
TEST_F(OpenAlAudioTest, SoundsAskedForBeforeTheDeviceOpensPlayOnItIfTheyStillWould) {
    engine.UseAudio(std::make_unique<HeadlessAudio>());  // one device at a time
    auto owned = std::make_unique<DeferredAudio>(AudioSettings{}, engine.log());
    DeferredAudio& deferred = *owned;
    engine.UseAudio(std::move(owned));
    AudioSource& hum = Source("Hum", Tone(220, 0.2));
    hum.loop = true;
    AudioSource& blip = Source("Blip", Tone(660, 0.05));
    AudioSource& stopped = Source("Stopped", Tone(440, 0.2));
    stopped.loop = true;
    hum.Play();
    blip.Play();
    stopped.Play();
    stopped.Stop();
    EXPECT_TRUE(hum.isPlaying());
    EXPECT_TRUE(blip.isPlaying()) << "the game's timing holds before the device";
    for (int frames = 0; frames < 300 && !deferred.device(); ++frames) {
        engine.Step(0.1f);
        std::this_thread::sleep_for(10ms);
    }
    auto* device = dynamic_cast<OpenAlAudio*>(deferred.device());
    ASSERT_TRUE(device) << "the wave backend did not open";
    EXPECT_TRUE(hum.isPlaying());
    EXPECT_FALSE(blip.isPlaying());
    EXPECT_FALSE(stopped.isPlaying());
    EXPECT_EQ(device->busyVoices(), 1) << "only the loop goes on";
    std::this_thread::sleep_for(200ms);
    hum.Stop();

    engine.UseAudio(std::make_unique<HeadlessAudio>());
    const test::Wav wav = test::ReadWav(test::WaveFile());
    const double start = wav.Onset(0.0, 0.05);
    ASSERT_GE(start, 0.0) << "the loop was not heard";
    EXPECT_GT(wav.End(0.05) - start, 0.15);
}

// A clip the game synthesizes is made once, for its buffer, which keeps it: the game's copy is let go.
TEST_F(OpenAlAudioTest, AMadeClipIsKeptOnlyInItsBuffer) {
    static int made = 0;
    made = 0;
    const AudioClipPtr tone = Tone(660, 0.1);
    auto clip = std::make_shared<const AudioClip>(AudioClip{.name = "made", .length = 0.1, .sampleRate = 44100, .synthesize = [tone] {
                                                                ++made;
                                                                return tone->samples;
                                                            }});
    AudioSource& blip = Source("Blip", clip);
    for (int i = 0; i < 2; ++i) {
        blip.Play();
        EXPECT_TRUE(blip.isPlaying());
        EXPECT_TRUE(EndsWithin(blip, 2000ms));
    }
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->made_.empty()) << "the game's copy of the samples";
    EXPECT_EQ(clip->Samples(), tone->samples) << "made again when asked for";
}

TEST_F(OpenAlAudioTest, TurnedOffIsSilentAndSaysSo) {
    engine.UseAudio(OpenAudio({.enabled = false}, engine.log()));
    EXPECT_TRUE(dynamic_cast<HeadlessAudio*>(&engine.audio()));
    AudioSource& blip = Source("Blip", Tone(660, 0.5));
    blip.Play();
    EXPECT_TRUE(blip.isPlaying()) << "the game's timing of sounds holds";
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, LogLevel::Info);
}

// What the child process of the test below does: OpenAL Soft reads the drivers named here afresh.
[[noreturn]] void OpenWithoutADevice() {
    setenv("ALSOFT_DRIVERS", "nonexistent", 1);
    Engine engine{{.echoLog = false}, HeadlessServices()};
    LogCapture log(engine.log());
    engine.UseAudio(OpenAudio({}, engine.log()));
    const bool silent = dynamic_cast<HeadlessAudio*>(&engine.audio()) != nullptr;
    const bool warned = log.lines().size() == 1 && log.lines()[0].level == LogLevel::Warning;
    std::exit(silent && warned ? 0 : 1);
}

TEST(OpenAlNoDeviceTest, NoDeviceIsOneWarningAndASilentBackend) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenWithoutADevice(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ws
