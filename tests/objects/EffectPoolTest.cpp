// The effect pool: a copy played again shows nothing of its last play (place, start, lifetime, a death's
// shards), and a copy is made anew only while every other one still plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A unit's death, shown again: its shards fly from the start once more, as they did the first time.
TEST_F(EffectPoolTest, ADeathShownAgainBurstsFromItsStart) {
    const TemplatePtr death = content::UnitDeathEffect({1, 0, 0, 1}, 1.0f);
    EXPECT_EQ(death, content::UnitDeathEffect({1, 0, 0, 1}, 1.0f)) << "one template for one look, whichever board asks";
    pool.Warm(death, 1);
    engine.Step();
    struct Shard {
        Vec3 position, scale;
    };
    const auto shards = [](const GameObject& copy) {
        std::vector<Shard> all;
        for (const auto& child : copy.children()) all.push_back({child->localPosition(), child->localScale()});
        return all;
    };
    GameObject& first = pool.Play(death, {1, 0, 2}, death->rotation);
    const std::vector<Shard> atStart = shards(first);
    engine.AdvanceSeconds(0.3);
    const std::vector<Shard> flown = shards(first);
    engine.AdvanceSeconds(1.5);
    ASSERT_FALSE(Shown(first));

    GameObject& again = pool.Play(death, {4, 0, -1}, death->rotation);
    ASSERT_EQ(&again, &first);
    EXPECT_EQ(again.position(), Vec3(4, 0, -1));
    const std::vector<Shard> startAgain = shards(again);
    engine.AdvanceSeconds(0.3);
    const std::vector<Shard> flownAgain = shards(again);
    ASSERT_EQ(flownAgain.size(), flown.size());
    ASSERT_GT(flown.size(), 0u);
    for (std::size_t i = 0; i < flown.size(); ++i) {
        SCOPED_TRACE("shard " + std::to_string(i));
        EXPECT_EQ(startAgain[i].position, atStart[i].position);
        EXPECT_EQ(startAgain[i].scale, atStart[i].scale);
        EXPECT_NEAR(glm::distance(flownAgain[i].position, flown[i].position), 0.0f, 1e-5f);
        EXPECT_NEAR(flownAgain[i].scale.x, flown[i].scale.x, 1e-5f);
    }
}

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
