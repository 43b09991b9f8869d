// Audio sources on the headless backend: what a play records, how long it sounds in game time, and how
// stopping, disabling and destroying end it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Plays made-up clips, just a name and a length, through AudioSource components and reads the
// results back from the headless backend. That backend keeps a record of started plays, while
// isPlaying follows the engine's frames, so the tests move time with Step and Advance and never
// wait for real sound. The fixture's source sits on a child object, which lets the tests check its
// path and switch it off through its parent.
AudioClipPtr Clip(std::string name, double length) { return std::make_shared<const AudioClip>(AudioClip{std::move(name), length}); }

class AudioTest : public ::testing::Test {
protected:
    AudioSource& Source(GameObject& o, double length) {
        auto& s = o.AddComponent<AudioSource>();
        s.clip = Clip("blip", length);
        return s;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    // The cast holds because the engine was built from HeadlessServices. The members below depend
    // on one another in order: engine, level, speaker, source.
    HeadlessAudio& audio = static_cast<HeadlessAudio&>(engine.audio());
    GameObject& level = engine.CreateObject("Level");
    GameObject& speaker = engine.CreateObject("Speaker", &level);
    AudioSource& source = Source(speaker, 1.0);
};

TEST_F(AudioTest, PlayIsRecordedWithClipVolumePitchAndPath) {
    // Three frames pass first, so that the recorded frame and time cannot match by being left at
    // zero.
    engine.Advance(3);
    source.clip = Clip("star", 0.5);
    source.volume = 0.4f;
    source.pitch = 1.5f;
    source.Play();
    ASSERT_EQ(audio.plays().size(), 1u);
    const SoundPlay& p = audio.plays()[0];
    EXPECT_EQ(p.clip, "star");
    EXPECT_EQ(p.source, "Level/Speaker");
    EXPECT_EQ(p.volume, 0.4f);
    EXPECT_EQ(p.pitch, 1.5f);
    EXPECT_EQ(p.frame, 3u);
    EXPECT_EQ(p.time, engine.time());
    // TakePlays hands the record over and empties it, whereas plays only looks at it.
    EXPECT_EQ(audio.TakePlays().size(), 1u);
    EXPECT_TRUE(audio.plays().empty());
}

TEST_F(AudioTest, PlaysForLengthOverPitchSecondsOfGameTime) {
    struct Case {
        double length;
        float pitch;
        int frames;  // of 1/60 s
    };
    // The frame count is length / pitch * 60: 1.0 s at pitch 2 gives 30, 0.25 s at pitch 0.5 also
    // 30, and 0.05 s at pitch 1 gives 3.
    const std::vector<Case> cases = {{0.5, 1.0f, 30}, {1.0, 2.0f, 30}, {0.25, 0.5f, 30}, {1.5, 1.0f, 90}, {0.05, 1.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " at pitch " + std::to_string(c.pitch));
        engine.Advance(7);  // start in the middle of the game, not at time zero
        source.clip = Clip("blip", c.length);
        source.pitch = c.pitch;
        source.Play();
        // Stopping one frame short and then stepping once pins the end to an exact frame, so a
        // play that ends early or late fails.
        engine.Advance(c.frames - 1);
        EXPECT_TRUE(source.isPlaying()) << "the frame before the end";
        engine.Step();
        EXPECT_FALSE(source.isPlaying()) << "the frame of the end";
    }
}

TEST_F(AudioTest, PlayAgainRestartsAndReplaces) {
    source.Play();
    engine.Advance(30);
    source.Play();  // from the start: one more second
    // Without the restart the first play would end 30 frames after the second call; still sounding
    // at 59 shows that the count began anew.
    engine.Advance(59);
    EXPECT_TRUE(source.isPlaying());
    engine.Step();
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    engine.Advance(10);
    source.clip = Clip("short", 0.25);
    source.Play();  // the long play is gone, not still running underneath
    // 15 frames are the 0.25 s of the short clip. The replaced play had 50 of its 60 frames left
    // and would keep isPlaying true if it were still counted.
    engine.Advance(15);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.plays().size(), 4u);
}

TEST_F(AudioTest, StopEndsAPlayAndALoopPlaysUntilStopped) {
    source.Play();
    engine.Step();
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.Play();
    // Thirty times the clip's length, so a loop flag that was ignored would show.
    engine.AdvanceSeconds(30.0);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, DisablingStopsAndEnablingDoesNotResume) {
    source.loop = true;
    source.Play();
    // The parent is switched off, not the speaker itself: losing activity through the hierarchy
    // has to stop the source too.
    level.SetActive(false);
    EXPECT_FALSE(source.isPlaying()) << "object turned off";
    level.SetActive(true);
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying()) << "component turned off";
}

// A source that is off would never hear the disable that stops it, so it does not start.
TEST_F(AudioTest, ASourceThatIsOffDoesNotPlayAndSaysWhere) {
    LogCapture log(engine.log());
    source.loop = true;
    level.SetActive(false);
    // Two different ways of being off: here the source is enabled on an inactive object, and in
    // the second call it is disabled on an active one. Each refused call logs one line and records
    // no play.
    source.Play();
    source.SetEnabled(false);
    level.SetActive(true);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(audio.plays().empty());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("Level/Speaker"), std::string::npos) << log.lines()[0].text;
}

TEST_F(AudioTest, PlayOnCreatePlaysOnlyWhenTheSourceIsOn) {
    // The enabled flag is set inside the build, before the copy comes alive, so the automatic play
    // already sees the final state.
    auto makeSource = [&](bool enabled) {
        return Template{.name = "Jingle", .build = [enabled](GameObject& root) {
                            auto& s = root.AddComponent<AudioSource>();
                            s.clip = Clip("jingle", 1.0);
                            s.playOnCreate = true;
                            s.SetEnabled(enabled);
                        }};
    };
    EXPECT_TRUE(engine.Instantiate(makeSource(true)).GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(engine.Instantiate(makeSource(false)).GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(audio.plays().size(), 1u);
}

TEST_F(AudioTest, ADestroyedSourceIsForgotten) {
    source.loop = true;
    source.Play();
    speaker.Destroy();
    EXPECT_TRUE(source.isPlaying()) << "until the end of the frame";
    engine.Step();

    GameObject& next = engine.CreateObject("Next");
    AudioSource& fresh = Source(next, 1.0);
    EXPECT_FALSE(fresh.isPlaying());
    fresh.Play();
    next.Destroy();
    engine.Advance(2);
    // The record of plays is a history: both entries remain after their sources are gone.
    EXPECT_EQ(audio.plays().size(), 2u);
}

}  // namespace
}  // namespace ws
