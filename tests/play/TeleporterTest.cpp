// The exit of a level: batteries charge the teleporter, and the player's unit on the charged teleporter is
// lifted away; the level is complete once the lift is over.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

const std::string kExit = "LevelLoader/LoadedLevelHolder/01-first-slide/Teleporter";

bool Played(const nlohmann::json& snap, const std::string& clip) {
    for (const auto& play : snap["sounds"])
        if (play["clip"] == clip) return true;
    return false;
}

class TeleporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Frames(2);
        PressMenuBlock(game, 'U');
        game.Seconds(3.0);
        game.Snapshot();
    }
    app::HeadlessGame game{{}};
};

TEST_F(TeleporterTest, TheBatteryChargesTheTeleporterAndFliesIntoIt) {
    EXPECT_EQ(game.Snapshot()["board"]["teleporter"], (nlohmann::json{{"charges", 0}, {"required", 1}, {"canTeleport", false}}));
    PlayKeys(game, "R");  // over the star onto the battery
    game.Seconds(4.5);    // its flight: 40 units at 10 per second
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["board"]["teleporter"], (nlohmann::json{{"charges", 1}, {"required", 1}, {"canTeleport", true}}));
    EXPECT_TRUE(Played(snap, "battery-collect"));
    GameObject* battery = game.Find(kExit + "/Battery");
    ASSERT_NE(battery, nullptr);
    EXPECT_FALSE(battery->activeSelf()) << "the battery is gone once it has flown into the teleporter";
    EXPECT_EQ(snap["gameState"], "LevelLoad") << "charging alone finishes nothing";
}

TEST_F(TeleporterTest, TheLiftCompletesTheLevelTwoPointEightSecondsAfterItStarts) {
    PlayKeys(game, "R");
    double enteredAt = -1.0;
    game.Find(kExit + "/Teleporter")->AddComponent<EntryWitness>().enteredAt = &enteredAt;
    game.Snapshot();

    game.TapKey(Key::W);
    const double completedAt =
        WaitUntil(game, [] { return GameManager::gameState.get() == GameManager::GameState::LevelCompleted; }, 15.0);
    ASSERT_GE(enteredAt, 0.0) << "the player's unit never reached the teleporter";
    ASSERT_GE(completedAt, 0.0) << "the level was never completed";
    // The lift starts as the unit enters the charged teleporter; not a frame early or late.
    EXPECT_NEAR(completedAt - enteredAt, 2.8, 0.5 * game.engine().frameTime());
    const auto snap = game.Snapshot();
    EXPECT_TRUE(Played(snap, "teleport-win"));
    EXPECT_TRUE(Played(snap, "teleport-lift"));
    game.Frames(1);
    EXPECT_TRUE(Shown(game, "Canvas/InGamePage/LevelCompletePopup"));
    GameObject* player = PlayerUnit(game);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->localScale(), Vec3(0.0f)) << "the lifted unit has shrunk away";
}

}  // namespace
}  // namespace ws::play
