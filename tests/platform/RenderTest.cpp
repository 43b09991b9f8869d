// Particle effects: plays are counted, each lasts its duration in game time, and one can start with
// its object.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Template.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Drives a ParticleEffect by stepping a headless engine frame by frame, so durations are measured
// in game time and not by the wall clock. The fixture gives each test a new engine with one effect
// already attached.
class RenderTest : public ::testing::Test {
protected:
    Engine engine{{.echoLog = false}, HeadlessServices()};
    // Built from engine, so it must stay declared below it.
    ParticleEffect& effect = engine.CreateObject("Sparks").AddComponent<ParticleEffect>();
};

TEST_F(RenderTest, PlayIsCountedAndLastsItsDuration) {
    effect.duration = 0.5f;
    EXPECT_FALSE(effect.isPlaying());
    engine.Advance(4);
    effect.Play();
    EXPECT_EQ(effect.startedAt(), engine.time());
    // Thirty frames make up the 0.5 s, so 29 leave the effect playing and the next Step ends it.
    engine.Advance(29);
    EXPECT_TRUE(effect.isPlaying()) << "the frame before the end";
    engine.Step();
    EXPECT_FALSE(effect.isPlaying()) << "the frame of the end";

    // Each Play counts, restarts included, and Stop takes none back: 1 + 2 = 3.
    effect.Play();
    effect.Play();  // from the start again
    effect.Stop();
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_EQ(effect.playCount(), 3);
}

TEST_F(RenderTest, PlayOnCreateStartsWithItsObject) {
    const Template burst{.name = "Burst", .build = [](GameObject& root) {
                             auto& e = root.AddComponent<ParticleEffect>();
                             e.playOnCreate = true;
                         }};
    const auto* played = engine.Instantiate(burst).GetComponent<ParticleEffect>();
    // Checked before any frame has run: instantiating alone starts it.
    EXPECT_TRUE(played->isPlaying());
    EXPECT_EQ(played->playCount(), 1);
    EXPECT_EQ(effect.playCount(), 0) << "off by default";
}

}  // namespace
}  // namespace ws
