// Particles: a play bursts and the burst fades within its lifetime, a stream flows only while its
// effect plays, and an unknown look is said once and still shows. The looks are the library's.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/gl/Particles.h"
#include "platform/headless/HeadlessServices.h"

namespace ws::gl {
namespace {

// Needs no window or GL context: the particle system is stepped and counted without drawing.
class ParticlesTest : public ::testing::Test {
protected:
    // The object belongs to the engine; the test only holds a reference to its component.
    ParticleEffect& Effect(const std::string& look, float duration) {
        auto& e = engine.CreateObject(look).AddComponent<ParticleEffect>();
        e.effect = look;
        e.duration = duration;
        return e;
    }
    // A frame of the game, then one of the renderer's updates.
    void Frame(ParticleEffect& e) {
        // The step comes first, so that the update is given the time of the frame just played. The
        // one effect is handed over at the origin each time.
        engine.Step();
        system.Update({{&e, Vec3(0.0f)}}, engine.meshes(), 2.0f, engine.deltaTime(), engine.log());
    }
    void SetUp() override {
        // The two looks part the two behaviours: "sparkle" has a burst and sets no rate,
        // "teleporter-active" a rate and no burst.
        engine.meshes().AddParticles("sparkle", {.burst = 36, .lifetime = 0.6f});
        engine.meshes().AddParticles("teleporter-active", {.rate = 40.0f, .lifetime = 1.1f});
    }
    Engine engine{{.echoLog = false}, HeadlessServices()};
    ParticleSystem system;
};

TEST_F(ParticlesTest, APlayBurstsAndTheBurstFades) {
    ParticleEffect& sparkle = Effect("sparkle", 0.8f);
    Frame(sparkle);
    EXPECT_EQ(system.count(), 0u) << "not played yet";
    sparkle.Play();
    Frame(sparkle);
    const std::size_t burst = system.count();
    EXPECT_GT(burst, 10u);
    for (const ParticleSprite& s : system.sprites()) EXPECT_GT(s.size, 0.0f);
    // No new Play before this frame, so the count may not grow.
    Frame(sparkle);
    EXPECT_EQ(system.count(), burst) << "one burst per play";
    // These frames must together outlast the look's 0.6 seconds of life, or particles would still
    // be counted.
    for (int i = 0; i < 60; ++i) Frame(sparkle);
    EXPECT_EQ(system.count(), 0u) << "every particle lived out its life";
    sparkle.Play();
    Frame(sparkle);
    EXPECT_EQ(system.count(), burst) << "played again";
}

TEST_F(ParticlesTest, AStreamFlowsWhileItsEffectPlays) {
    // A duration no test can reach, so only Stop ends the stream.
    ParticleEffect& active = Effect("teleporter-active", 1e9f);
    for (int i = 0; i < 30; ++i) Frame(active);
    EXPECT_EQ(system.count(), 0u);
    active.Play();
    for (int i = 0; i < 30; ++i) Frame(active);
    const std::size_t flowing = system.count();
    EXPECT_GT(flowing, 5u);
    active.Stop();
    // Stop ends the flow, not the particles already out; those need up to 1.1 seconds to go.
    for (int i = 0; i < 120; ++i) Frame(active);
    EXPECT_EQ(system.count(), 0u);
}

TEST_F(ParticlesTest, AnUnknownLookIsSaidOnceAndStillShows) {
    ParticleEffect& odd = Effect("no-such-look", 1.0f);
    LogCapture log(engine.log());
    odd.Play();
    // Five frames with the same unknown look must leave one line, so the system has to remember
    // what it has already warned about.
    for (int i = 0; i < 5; ++i) Frame(odd);
    EXPECT_GT(system.count(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("\"no-such-look\""), std::string::npos);
}

}  // namespace
}  // namespace ws::gl
