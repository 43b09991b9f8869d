// The sound-effect pool: the switch, the clip of each entry point, growth when busy and reuse order.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/PlayAudioEffect.h"
#include "audio/SoundManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Template.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Drives PlayAudioEffect in an engine with headless services and judges it by two records: the
// list of plays the audio backend keeps, and the state of the sources in the component's pool. The
// fixture wires the component first; the first Step then builds the pool, and the Play calls take
// idle sources from it. Time moves only when a test advances the engine, so each test decides
// which sources are still sounding when the next effect starts.
AudioClipPtr Clip(std::string name, double length = 2.0) { return std::make_shared<AudioClip>(AudioClip{std::move(name), length}); }

class PlayAudioEffectTest : public ::testing::Test {
protected:
    // Nothing has stepped yet when this body runs, so a test can still replace the template or the
    // starting size before the pool is built from them.
    PlayAudioEffectTest() {
        // Volume and pitch differ from each other so that a mix-up would show. Pitch 2 also halves
        // the sounding time: the 2 s clips are over after 1 s.
        effects.AudioSourcePrefeb = std::make_shared<Template>(Template{.name = "PooledSource", .build = [](GameObject& root) {
            auto& source = root.AddComponent<AudioSource>();
            source.volume = 0.5f;
            source.pitch = 2.0f;
        }});
        effects.PoolParent = &pool;
        effects.unitDeathClip = Clip("death");
        effects.unitWormHoleClip = Clip("wormhole");
        effects.switchOnClip = Clip("switch");
        effects.unitTeleportAnimationClip = Clip("teleport");
        effects.PlayerDeathEffectClip = Clip("player-death");
    }

    // The cast is unchecked and relies on the engine being built with HeadlessServices(). The list
    // grows for the whole test, so later checks compare sizes or index from the start.
    const std::vector<SoundPlay>& plays() { return static_cast<HeadlessAudio&>(engine.audio()).plays(); }
    // Valid only once Step has built the pool; at() throws for an index beyond it.
    AudioSource& Pooled(std::size_t i) { return *effects.AudioPool.at(i).get(); }

    // Must stay the first member: the ones below are references to objects it creates, and members
    // are initialised in the order of declaration.
    Engine engine{{.echoLog = false}, HeadlessServices()};
    SoundManager& sound = engine.CreateObject("Sound").AddComponent<SoundManager>();
    GameObject& pool = engine.CreateObject("Pool");
    PlayAudioEffect& effects = engine.CreateObject("Effects").AddComponent<PlayAudioEffect>();
};

TEST_F(PlayAudioEffectTest, ThePoolIsBuiltUnderItsParentBeforeTheFirstFrame) {
    EXPECT_TRUE(effects.AudioPool.empty());
    engine.Step();
    ASSERT_EQ(effects.AudioPool.size(), 5u);
    ASSERT_EQ(pool.childCount(), 5u);
    // Pool order and child order must agree, so an index given to Pooled also names the child at
    // that place.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(&Pooled(i).gameObject(), pool.GetChild(i));
}

TEST_F(PlayAudioEffectTest, EachEntryPointPlaysItsClipWithTheTemplateSettings) {
    engine.Step();
    effects.PlayUnitDeathSound();
    effects.PlayUnitWormHoleSound();
    effects.PlaySwitchOnClip();
    effects.PlayPlayerOnTeleporterAnimationAudio();
    effects.PlayPlayerDeathEffectAudio();
    const std::vector<std::string> expected{"death", "wormhole", "switch", "teleport", "player-death"};
    ASSERT_EQ(plays().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plays()[i].clip, expected[i]);
        EXPECT_FLOAT_EQ(plays()[i].volume, 0.5f);
        EXPECT_FLOAT_EQ(plays()[i].pitch, 2.0f);
        // No time passes between the five calls, so every earlier source is still busy and call i
        // lands on source i.
        EXPECT_EQ(Pooled(i).clip->name, expected[i]) << "one source per sounding effect, in pool order";
    }
    EXPECT_EQ(effects.AudioPool.size(), 5u);
}

TEST_F(PlayAudioEffectTest, WithSoundOffNothingPlaysAndThePoolKeepsItsSize) {
    engine.Step();
    // Set after Step because the manager's start sequence writes this value itself and would
    // overwrite an earlier one.
    sound.audioValue = 0;
    // Seven calls are more than the five sources, so a switched-off effect that still claimed a
    // source would make the pool grow.
    for (int i = 0; i < 7; ++i) effects.PlayUnitDeathSound();
    effects.PlayUnitWormHoleSound();
    effects.PlaySwitchOnClip();
    effects.PlayPlayerOnTeleporterAnimationAudio();
    effects.PlayPlayerDeathEffectAudio();
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(effects.AudioPool.size(), 5u);
}

TEST_F(PlayAudioEffectTest, ASixthEffectWhileFiveSoundAddsASourceForGood) {
    engine.Step();
    // The five starts take 0.3 s in all while each clip sounds for 1 s, so the first source is
    // still busy when the sixth effect comes.
    for (int i = 0; i < 5; ++i) {
        effects.PlaySwitchOnClip();
        engine.AdvanceSeconds(0.06);  // apart enough to be heard as five
    }
    EXPECT_EQ(effects.AudioPool.size(), 5u);
    effects.PlayUnitDeathSound();
    ASSERT_EQ(effects.AudioPool.size(), 6u);
    EXPECT_EQ(pool.childCount(), 6u);
    EXPECT_TRUE(Pooled(5).isPlaying());
    EXPECT_EQ(Pooled(5).clip->name, "death");

    engine.AdvanceSeconds(1.2);  // every clip (2 s at pitch 2) has ended
    effects.PlayUnitWormHoleSound();
    // The sixth source stays after the rush, and the search begins again at the front: source 0 is
    // idle and takes the sound.
    EXPECT_EQ(effects.AudioPool.size(), 6u);
    EXPECT_EQ(Pooled(0).clip->name, "wormhole");
}

TEST_F(PlayAudioEffectTest, TheEarliestIdleSourceIsReused) {
    engine.Step();
    for (int i = 0; i < 3; ++i) {
        effects.PlayPlayerOnTeleporterAnimationAudio();
        engine.AdvanceSeconds(0.06);
    }
    // Sources 0 and 2 are still sounding after 0.18 s, which leaves 1, 3 and 4 idle. The lowest
    // index must win, not the next one never used.
    Pooled(1).Stop();
    effects.PlayUnitDeathSound();
    EXPECT_EQ(Pooled(1).clip->name, "death");
    EXPECT_TRUE(Pooled(1).isPlaying());
    EXPECT_FALSE(Pooled(3).isPlaying());
}

TEST_F(PlayAudioEffectTest, AStartingSizeOfZeroGrowsOnTheFirstEffect) {
    // Takes effect only before the first Step, when the pool is built.
    effects.maxStartingSize = 0;
    engine.Step();
    EXPECT_TRUE(effects.AudioPool.empty());
    effects.PlaySwitchOnClip();
    ASSERT_EQ(effects.AudioPool.size(), 1u);
    EXPECT_TRUE(Pooled(0).isPlaying());
}

TEST_F(PlayAudioEffectTest, AMissingTemplateIsReportedOnceAndPlaysNothing) {
    // Opened before Step so that an error logged while the pool is being built is caught as well.
    LogCapture log(engine.log());
    effects.AudioSourcePrefeb = nullptr;
    engine.Step();
    effects.PlayUnitDeathSound();
    // The second call is there to show that the error is not logged once per effect.
    effects.PlayUnitDeathSound();
    EXPECT_TRUE(plays().empty());
    std::vector<std::string> errors;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    EXPECT_EQ(errors, std::vector<std::string>{"PlayAudioEffect on Effects: AudioSourcePrefeb is not set; no sound effect can play"});
}

// Starts of one clip close together are one sound, louder; apart, or of another clip, they are separate.
TEST_F(PlayAudioEffectTest, TheSameClipStartedAgainWithin50msSoundsOnceLouder) {
    struct Case {
        const char* name;
        double gap;       // seconds between the starts
        int starts;
        bool otherClip;   // the later starts play another clip
        std::size_t plays;
        float volume;     // of the first source
    };
    // Merged starts scale the volume by the square root of their number, capped at double: two
    // give 0.5 * 1.414 = 0.707, four give 0.5 * 2 = 1.0, and nine would give 1.5 but stay at 1.0.
    const Case cases[] = {
        {"twice at once", 0.0, 2, false, 1, 0.5f * std::sqrt(2.0f)},
        {"twice 33 ms (two frames) apart", 0.03, 2, false, 1, 0.5f * std::sqrt(2.0f)},
        {"four at once, no louder than two in phase", 0.0, 4, false, 1, 1.0f},
        {"nine at once, still no louder than two", 0.0, 9, false, 1, 1.0f},
        {"twice 60 ms apart", 0.06, 2, false, 2, 0.5f},
        {"two clips at once", 0.0, 2, true, 2, 0.5f},
    };
    engine.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pause also keeps the cases apart: without it the first start of a case could merge
        // with the last one of the case before.
        engine.AdvanceSeconds(1.5);  // every clip (2 s at pitch 2) has ended: the first idle source plays
        const std::size_t before = plays().size();
        for (int i = 0; i < c.starts; ++i) {
            if (i > 0 && c.gap > 0) engine.AdvanceSeconds(c.gap);
            if (c.otherClip && i > 0)
                effects.PlaySwitchOnClip();
            else
                effects.PlayUnitWormHoleSound();
        }
        // A merged start adds no entry to the list; it only changes the volume of the source
        // already sounding. That is why the volume is read from the source below and not from the
        // recorded play.
        EXPECT_EQ(plays().size() - before, c.plays);
        EXPECT_EQ(Pooled(0).clip->name, "wormhole");
        EXPECT_NEAR(static_cast<float>(Pooled(0).volume), c.volume, 1e-5f);
    }
}

TEST_F(PlayAudioEffectTest, ASourceMadeLouderGetsItsVolumeBackForItsNextSound) {
    engine.Step();
    for (std::size_t i = 0; i < 5; ++i) Pooled(i).volume = 0.5f;
    effects.PlayUnitWormHoleSound();
    effects.PlayUnitWormHoleSound();
    // If the volume had not risen here, the check for its return would pass without anything being
    // restored.
    ASSERT_GT(Pooled(0).volume, 0.5f);
    engine.AdvanceSeconds(1.2);  // the clip (2 s at pitch 2) has ended
    effects.PlaySwitchOnClip();
    ASSERT_EQ(Pooled(0).clip->name, "switch");
    EXPECT_FLOAT_EQ(Pooled(0).volume, 0.5f);
    // The merged pair is one play and the switch sound the second. Its recorded 0.5 shows that the
    // volume was put back before the start, not after it.
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_FLOAT_EQ(plays()[1].volume, 0.5f);
}

}  // namespace
}  // namespace ws
