// The teleporter: charges counted from its group, the lift in whichever order the player's unit and the
// last charge arrive, nothing left pending by a unit that slid across, and the end of the lift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TeleporterBoard.h"
#include "flow/GameManager.h"
#include "flow/LevelLoader.h"

namespace ws {
namespace {

using test::TeleporterBoard;

bool Has(const std::vector<std::string>& clips, const std::string& clip) {
    for (const auto& c : clips)
        if (c == clip) return true;
    return false;
}

class TeleporterTest : public ::testing::Test, protected test::ObjectScene {
protected:
    TeleporterTest() { EffectPool(); }
};

TEST(TeleporterCharges, RequiredChargesAreTheGroupsOtherChildren) {
    struct Case {
        int batteries;
        bool tileMap;
        int required;
        std::string error;  // the start of the error line, or empty for none
    };
    const Case cases[] = {
        {3, true, 3, ""},
        {1, true, 1, ""},
        {0, true, 0, "Teleporter without batterys , found 0"},
        {2, false, 1, "Teleporter on Board/Goods/Teleporter: no TileMap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.batteries) + (c.tileMap ? " batteries in a tile map" : " without a tile map"));
        test::ObjectScene scene;
        TeleporterBoard board(scene, c.batteries, c.tileMap);
        scene.engine.Step();
        EXPECT_EQ(board.teleporter.requiredCharges, c.required);
        std::vector<LogLine> errors;
        for (const LogLine& line : scene.log.lines())
            if (line.level == LogLevel::Error) errors.push_back(line);
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text.substr(0, c.error.size()), c.error);
        }
        EXPECT_FALSE(board.teleporter.canTeleport);
    }
}

TEST_F(TeleporterTest, PlayerWaitingOnItIsLiftedTheMomentTheLastBatteryIsPickedUp) {
    TeleporterBoard board(*this, 1);
    engine.Step();
    board.PlayerOntoTeleporter();
    EXPECT_TRUE(board.teleporter.isPlayerStandingOn);
    EXPECT_FALSE(board.Lifting());

    board.PickUp(0);  // by a unit that is not the player's
    EXPECT_TRUE(board.teleporter.canTeleport);
    EXPECT_TRUE(board.Lifting());
    const auto heard = Heard();
    EXPECT_TRUE(Has(heard, "win"));
    EXPECT_TRUE(Has(heard, "teleportAnimation"));
}

TEST_F(TeleporterTest, ChargedTeleporterStopsThePlayersSlideAndLiftsItAway) {
    TeleporterBoard board(*this, 1);
    engine.Step();
    board.PickUp(0);
    EXPECT_FALSE(board.Lifting());

    engine.tweens().Move(board.player, {0, 0, 10}, 8.0f).SetSpeedBased().SetEase(Ease::Linear);
    for (int i = 0; i < 120 && !board.teleporter.isPlayerStandingOn; ++i) engine.Step();
    ASSERT_TRUE(board.teleporter.isPlayerStandingOn);
    EXPECT_LT(board.player.position().z, 0.0f) << "the step was cut where the unit entered";

    float furthestZ = board.player.position().z;
    for (int i = 0; i < 180; ++i) {  // 3 s: the whole lift
        engine.Step();
        furthestZ = std::max(furthestZ, board.player.position().z);
    }
    EXPECT_LE(furthestZ, 1e-4f) << "the killed step never carried the unit past the teleporter";
    EXPECT_NEAR(board.player.position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(board.player.position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(board.player.position().y, 5.0f, 1e-4f);
    EXPECT_EQ(board.player.localScale(), Vec3(0.0f));
}

TEST_F(TeleporterTest, SlidingAcrossWhileUnchargedLeavesNothingForALaterCharge) {
    TeleporterBoard board(*this, 1);
    engine.Step();
    board.player.SetPosition({0, 0, 10});  // through the teleporter within one frame
    engine.Step();
    EXPECT_FALSE(board.teleporter.isPlayerStandingOn);

    board.PickUp(0);
    engine.Advance(10);
    EXPECT_TRUE(board.teleporter.canTeleport);
    EXPECT_FALSE(board.Lifting());
    EXPECT_FALSE(Has(Heard(), "win"));

    board.PlayerOntoTeleporter();  // coming back to a charged teleporter
    EXPECT_TRUE(board.Lifting());
}

TEST_F(TeleporterTest, APlayerThatDiedOnItIsNotLiftedByALaterCharge) {
    TeleporterBoard board(*this, 1);
    engine.Step();
    board.PlayerOntoTeleporter();
    ASSERT_TRUE(board.teleporter.isPlayerStandingOn);
    board.player.SetActive(false);  // as its death leaves it
    engine.Step();
    EXPECT_FALSE(board.teleporter.isPlayerStandingOn);

    board.PickUp(0);
    engine.Advance(10);
    EXPECT_TRUE(board.teleporter.canTeleport);
    EXPECT_FALSE(board.Lifting());
    EXPECT_FALSE(Has(Heard(), "win"));
}

TEST_F(TeleporterTest, WithThreeBatteriesTheActiveEffectStartsOnTheThird) {
    TeleporterBoard board(*this, 3);
    engine.Step();
    const ParticleEffect& effect = *board.teleporter.TeleporterActivePS;
    for (int i = 0; i < 3; ++i) {
        board.PickUp(i);
        EXPECT_EQ(board.teleporter.currentCharges, i + 1);
        EXPECT_EQ(board.teleporter.canTeleport, i == 2) << "after pickup " << i + 1;
        EXPECT_EQ(effect.playCount(), i == 2 ? 1 : 0) << "after pickup " << i + 1;
    }
}

// The lift's shape: a whole literal turn in the first second (a shortest-way 360 would not turn at all),
// centred on the teleporter, the shrink from 1.5 s to 1.8 s, and the last turn to 1 degree while unseen.
TEST_F(TeleporterTest, LiftTurnsOnceOnTheSpotThenShrinksAndEndsTurnedOneDegree) {
    TeleporterBoard board(*this, 1);
    engine.Step();
    board.player.SetPosition({0.3f, 0, 0});  // off the teleporter's centre, inside its volume
    engine.Step();
    board.PickUp(0);
    ASSERT_TRUE(board.Lifting());
    const double start = engine.time();

    struct Check {
        double at;
        float yaw;
        float scale;
    };
    const Check checks[] = {
        {0.25, 90.0f, 1.0f}, {0.5, 180.0f, 1.0f}, {0.75, 270.0f, 1.0f},
        {1.45, 0.0f, 1.0f},  // turned back to the start, not yet shrinking
        {1.85, 0.0f, 0.0f},  // shrunk; the last turn has only begun
        {2.9, 1.0f, 0.0f},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE("at " + std::to_string(c.at) + " s");
        engine.AdvanceSeconds(start + c.at - engine.time());
        const float yaw = EulerFromQuat(board.player.rotation()).y;
        EXPECT_NEAR(std::fmod(yaw - c.yaw + 540.0f, 360.0f) - 180.0f, 0.0f, 6.5f) << "yaw " << yaw;  // a frame's turn
        EXPECT_NEAR(board.player.localScale().x, c.scale, 1e-4f);
        if (c.at >= 0.25) {
            EXPECT_NEAR(board.player.position().x, 0.0f, 1e-4f);
            EXPECT_NEAR(board.player.position().z, 0.0f, 1e-4f);
        }
    }
    EXPECT_NEAR(EulerFromQuat(board.player.rotation()).y, 1.0f, 0.05f);
    EXPECT_NEAR(board.player.position().y, 5.0f, 1e-4f);
}

// The lift as the loader sees it: the level-complete report, or a cancelled one.
class TeleporterLiftTest : public TeleporterTest {
protected:
    TeleporterLiftTest() {
        GameObject& game = engine.CreateObject("Game");
        game.AddComponent<GameManager>();
        game.AddComponent<LevelLoader>();
        GameManager::instance->LevelCompleted.Add({}, [this](int) { completions.push_back(engine.time()); });
    }

    // Starts the lift, returning the game time of the frame it started in.
    double StartLift(TeleporterBoard& board) {
        engine.Step();
        board.PlayerOntoTeleporter();
        board.PickUp(0);
        EXPECT_TRUE(board.Lifting());
        return engine.time();
    }

    std::vector<double> completions;
};

TEST_F(TeleporterLiftTest, TheLevelCompletes2Point8SecondsAfterTheLiftStarts) {
    TeleporterBoard board(*this, 1);
    const double start = StartLift(board);
    engine.AdvanceSeconds(2.75);
    EXPECT_TRUE(completions.empty());
    engine.AdvanceSeconds(0.1);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0] - start, 2.8, 1.0 / 60.0 + 1e-6);
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_FALSE(log.Contains("Cancled "));
}

TEST_F(TeleporterLiftTest, BoardDestroyedDuringTheLiftCompletesNothingAndSaysSo) {
    TeleporterBoard board(*this, 1);
    StartLift(board);
    engine.AdvanceSeconds(1.0);
    board.board.Destroy();
    engine.AdvanceSeconds(2.5);
    EXPECT_TRUE(completions.empty());
    int cancelled = 0;
    for (const LogLine& line : log.lines()) cancelled += line == LogLine{LogLevel::Info, "Cancled "} ? 1 : 0;
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
}  // namespace ws
