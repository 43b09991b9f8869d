// A unit's death: the pool sound, the effect at the top level, the unit out of view, and the player's
// death popup after its wait unless the board goes first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/PlayAudioEffect.h"
#include "motion/DeathEffect.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/ButtonClickHandler.h"
#include "ui/UIScreenManager.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

// Each test puts a unit under a board in a bare engine, calls PlayDeathEffect and looks at what
// follows: the sounds the headless audio recorded, the effect object found by name, the unit's
// active flag and the screens raised on OpenScreen. SetUp provides the sound pool and its clip,
// and steps the engine once before any unit dies. Delayed results are reached by advancing engine
// time.
class DeathEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.CreateObject("Buttons").AddComponent<ButtonClickHandler>();
        auto& sounds = engine.CreateObject("Sounds").AddComponent<PlayAudioEffect>();
        sounds.AudioSourcePrefeb = std::make_shared<Template>(
            Template{.name = "PooledSource", .build = [](GameObject& root) { root.AddComponent<AudioSource>(); }});
        sounds.unitDeathClip = std::make_shared<AudioClip>(AudioClip{"death", 0.5});
        engine.Step();
    }

    DeathEffect& CreateUnit(bool mainPlayer) {
        auto& death = engine.CreateObject("Unit", &board).AddComponent<DeathEffect>();
        death.isMainPlayer = mainPlayer;
        // With no build function the effect is a bare object, which the test can find by its name.
        death.DeathPS = std::make_shared<Template>(Template{.name = "DeathPS"});
        return death;
    }

    int DeathSounds() {
        int n = 0;
        // The cast holds because the engine below is built with HeadlessServices. Each comparison
        // adds 1 or 0.
        for (const SoundPlay& p : static_cast<HeadlessAudio&>(engine.audio()).plays()) n += p.clip == "death";
        return n;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    GameObject& board = engine.CreateObject("Board");
    test::ChannelRecorder<UiScreens> screens{UIScreenManager::OpenScreen};
};

TEST_F(DeathEffectTest, UnitDiesWithSoundAndEffectAndStaysInItsBoard) {
    DeathEffect& unit = CreateUnit(false);
    const Vec3 where{3, 0, 4};
    unit.PlayDeathEffect(where);

    EXPECT_EQ(DeathSounds(), 1);
    GameObject* effect = engine.Find("DeathPS");
    ASSERT_NE(effect, nullptr) << "the effect lies at the top level";
    EXPECT_EQ(effect->position(), where);
    EXPECT_FALSE(unit.gameObject().activeSelf());
    // Longer than the player's wait, so a popup wrongly opened for this unit would have been
    // recorded.
    engine.AdvanceSeconds(2.0);
    EXPECT_EQ(unit.gameObject().parent(), &board) << "deactivated, not destroyed";
    EXPECT_TRUE(screens.calls().empty()) << "no popup for a unit that is not the player's";
}

TEST_F(DeathEffectTest, PlayerDeathOpensThePopupAfterItsWait) {
    CreateUnit(true).PlayDeathEffect({0, 0, 0});
    // Together with the 0.2 seconds below this brackets the wait: nothing by 1.4 seconds, the
    // popup by 1.6.
    engine.AdvanceSeconds(1.4);
    EXPECT_TRUE(screens.calls().empty());
    engine.AdvanceSeconds(0.2);
    EXPECT_EQ(screens.calls(), std::vector<UiScreens>{UiScreens::IGU_PlayerDied_Popup_1});
}

TEST_F(DeathEffectTest, BoardRemovedBeforeThePopupCancelsIt) {
    CreateUnit(true).PlayDeathEffect({0, 0, 0});
    engine.AdvanceSeconds(1.0);
    // The board goes at 1.0 seconds, while the popup is still pending. The next second carries
    // time to 2.0, past the moment it would have opened.
    board.Destroy();
    engine.AdvanceSeconds(1.0);
    EXPECT_TRUE(screens.calls().empty());
}

}  // namespace
}  // namespace ws
