// The effect pool: a copy played again shows nothing of its last play (place, start, lifetime), and a copy
// is made anew only while every other one still plays.
#include <gtest/gtest.h>

#include <string>

#include "ObjectScene.h"
#include "content/Effects.h"
#include "objects/EffectPool.h"
#include "platform/Render.h"

namespace ws {
namespace {

constexpr float kLifetime = 0.8f;  // the star's sparkle

class EffectPoolTest : public ::testing::Test, protected test::ObjectScene {
protected:
    EffectPoolTest() { pool.Warm(effect, 1); }

    static bool Shown(const GameObject& copy) { return copy.activeSelf(); }

    // Named in full: the scene's EffectPool() is the pool of effect sounds.
    ws::EffectPool& pool = engine.CreateObject("EffectPool").AddComponent<ws::EffectPool>();
    const TemplatePtr& effect = content::StarCollectEffect();
};

struct Replay {
    const char* name;
    double after;   // seconds from the first play to the second
    int copies;     // copies the pool holds after the second play
    bool sameCopy;  // the second play reuses the first one's copy
};

class EffectPoolReplayTest : public EffectPoolTest, public ::testing::WithParamInterface<Replay> {};

TEST_P(EffectPoolReplayTest, TheSecondPlayStartsAfreshWhereverTheFirstStood) {
    const Replay& c = GetParam();
    engine.Step();
    EXPECT_EQ(pool.Copies(effect), 1) << "warmed at the load";
    GameObject& first = pool.Play(effect, {1, 0, 2}, effect->rotation);
    const double firstAt = engine.time();
    engine.AdvanceSeconds(c.after);

    GameObject& second = pool.Play(effect, {5, 0, -3}, effect->rotation);
    const double secondAt = engine.time();
    EXPECT_EQ(pool.Copies(effect), c.copies);
    EXPECT_EQ(&second == &first, c.sameCopy);
    EXPECT_EQ(second.parent(), nullptr) << "at the top level";
    EXPECT_EQ(second.position(), Vec3(5, 0, -3));
    const ParticleEffect* particles = second.GetComponent<ParticleEffect>();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_DOUBLE_EQ(particles->startedAt(), secondAt);

    // Its whole lifetime again, counted from the second play; the first copy keeps its own.
    if (!c.sameCopy) {
        engine.AdvanceSeconds(firstAt + kLifetime + 0.05 - engine.time());
        EXPECT_FALSE(Shown(first));
        EXPECT_TRUE(Shown(second));
    }
    engine.AdvanceSeconds(secondAt + kLifetime - 0.05 - engine.time());
    EXPECT_TRUE(Shown(second));
    EXPECT_TRUE(particles->isPlaying());
    engine.AdvanceSeconds(0.1);
    EXPECT_FALSE(Shown(second)) << "hidden once played, waiting for the next play";
    EXPECT_NE(second.GetComponent<ParticleEffect>(), nullptr) << "kept, not destroyed";
    EXPECT_EQ(pool.Copies(effect), c.copies);
}

INSTANTIATE_TEST_SUITE_P(Plays, EffectPoolReplayTest,
                         ::testing::Values(Replay{"AfterTheFirstEnded", 1.0, 1, true},
                                           Replay{"WhileTheFirstPlays", 0.3, 2, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EffectPoolTest, WarmingMakesOnlyTheCopiesThatAreMissing) {
    pool.Warm(effect, 3);
    EXPECT_EQ(pool.Copies(effect), 3);
    pool.Warm(effect, 2);
    EXPECT_EQ(pool.Copies(effect), 3);
    for (GameObject* root : engine.roots()) {
        if (root->GetComponent<PooledEffect>()) {
            EXPECT_FALSE(Shown(*root)) << "a waiting copy is hidden";
        }
    }
}

}  // namespace
}  // namespace ws
