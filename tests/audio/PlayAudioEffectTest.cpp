// The sound-effect pool: the switch, the clip of each entry point, growth when busy and reuse order.
#include <gtest/gtest.h>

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

AudioClipPtr Clip(std::string name, double length = 2.0) { return std::make_shared<AudioClip>(AudioClip{std::move(name), length}); }

class PlayAudioEffectTest : public ::testing::Test {
protected:
    PlayAudioEffectTest() {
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

    const std::vector<SoundPlay>& plays() { return static_cast<HeadlessAudio&>(engine.audio()).plays(); }
    AudioSource& Pooled(std::size_t i) { return *effects.AudioPool.at(i).get(); }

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
        EXPECT_EQ(Pooled(i).clip->name, expected[i]) << "one source per sounding effect, in pool order";
    }
    EXPECT_EQ(effects.AudioPool.size(), 5u);
}

TEST_F(PlayAudioEffectTest, WithSoundOffNothingPlaysAndThePoolKeepsItsSize) {
    engine.Step();
    sound.audioValue = 0;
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
    for (int i = 0; i < 5; ++i) effects.PlaySwitchOnClip();
    EXPECT_EQ(effects.AudioPool.size(), 5u);
    effects.PlayUnitDeathSound();
    ASSERT_EQ(effects.AudioPool.size(), 6u);
    EXPECT_EQ(pool.childCount(), 6u);
    EXPECT_TRUE(Pooled(5).isPlaying());
    EXPECT_EQ(Pooled(5).clip->name, "death");

    engine.AdvanceSeconds(1.5);  // every clip (2 s at pitch 2) has ended
    effects.PlayUnitWormHoleSound();
    EXPECT_EQ(effects.AudioPool.size(), 6u);
    EXPECT_EQ(Pooled(0).clip->name, "wormhole");
}

TEST_F(PlayAudioEffectTest, TheEarliestIdleSourceIsReused) {
    engine.Step();
    for (int i = 0; i < 3; ++i) effects.PlayPlayerOnTeleporterAnimationAudio();
    Pooled(1).Stop();
    effects.PlayUnitDeathSound();
    EXPECT_EQ(Pooled(1).clip->name, "death");
    EXPECT_TRUE(Pooled(1).isPlaying());
    EXPECT_FALSE(Pooled(3).isPlaying());
}

TEST_F(PlayAudioEffectTest, AStartingSizeOfZeroGrowsOnTheFirstEffect) {
    effects.maxStartingSize = 0;
    engine.Step();
    EXPECT_TRUE(effects.AudioPool.empty());
    effects.PlaySwitchOnClip();
    ASSERT_EQ(effects.AudioPool.size(), 1u);
    EXPECT_TRUE(Pooled(0).isPlaying());
}

TEST_F(PlayAudioEffectTest, AMissingTemplateIsReportedOnceAndPlaysNothing) {
    LogCapture log(engine.log());
    effects.AudioSourcePrefeb = nullptr;
    engine.Step();
    effects.PlayUnitDeathSound();
    effects.PlayUnitDeathSound();
    EXPECT_TRUE(plays().empty());
    std::vector<std::string> errors;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    EXPECT_EQ(errors, std::vector<std::string>{"PlayAudioEffect on Effects: AudioSourcePrefeb is not set; no sound effect can play"});
}

}  // namespace
}  // namespace ws
