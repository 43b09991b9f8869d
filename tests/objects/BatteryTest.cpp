// Batteries: one pickup and one charge however many units touch it, the pulse and the flight into the
// teleporter, a board with no teleporter, and silence with sound effects off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TeleporterBoard.h"

namespace ws {
namespace {

using test::TeleporterBoard;

// Places units on batteries and follows what comes of the touch: the charge, the sound, the pulse,
// and the flight or disappearance. TeleporterBoard supplies the linked teleporter and batteries,
// while ObjectScene supplies the engine, loose objects and the list of clips heard. Timed checks
// sit just before and just after an expected moment.
class BatteryTest : public ::testing::Test, protected test::ObjectScene {};

TEST_F(BatteryTest, TwoUnitsTouchingItGiveOneChargeThenItPulsesAndFliesIntoTheTeleporter) {
    TeleporterBoard board(*this, 2);
    GameObject& second = Unit("Second", {10, 0, 10}, &board.board);
    engine.Step();

    GameObject& battery = board.batteries[0]->gameObject();
    // Both units are put on the battery before a single step, so their touches fall in the same
    // frame and compete for one charge.
    board.helper.SetPosition(TeleporterBoard::BatteryAt(0), Motion::Jump);
    second.SetPosition(TeleporterBoard::BatteryAt(0), Motion::Jump);
    engine.Step();
    EXPECT_EQ(board.teleporter.currentCharges, 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"battery"}));
    EXPECT_FALSE(board.batteries[0]->MyTrigger->enabled());

    engine.AdvanceSeconds(0.1);
    EXPECT_NEAR(battery.localScale().x, 1.1f, 0.02f);
    engine.AdvanceSeconds(0.1);
    EXPECT_NEAR(battery.localScale().x, 1.0f, 0.02f);
    EXPECT_NEAR(battery.position().x, 8.0f, 0.2f) << "10 units per second toward the teleporter";

    // The checks at 0.95 s and 1.05 s after the pickup bracket the arrival. The position is then
    // compared exactly, so the flight has to end on the teleporter itself.
    engine.AdvanceSeconds(0.75);
    EXPECT_TRUE(battery.activeSelf()) << "still on its way";
    engine.AdvanceSeconds(0.1);
    EXPECT_FALSE(battery.activeSelf());
    EXPECT_EQ(battery.position(), board.teleporter.gameObject().position());
}

TEST_F(BatteryTest, WithoutATeleporterItPulsesAndDisappearsWhereItLies) {
    GameObject& o = Volume("Battery", {10, 0, 0});
    auto& battery = o.AddComponent<Battery>();
    battery.MyTrigger = o.GetComponent<BoxCollider>();
    GameObject& unit = Unit("Unit", {0, 0, 0});
    engine.Step();

    unit.SetPosition({10, 0, 0});
    engine.Step();
    // With no teleporter to fly to, the end of the 0.2 s pulse is the end of the battery: it is
    // active at 0.15 s and gone at 0.25 s.
    engine.AdvanceSeconds(0.15);
    EXPECT_TRUE(o.activeSelf());
    engine.AdvanceSeconds(0.1);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(o.position(), Vec3(10, 0, 0));
}

TEST_F(BatteryTest, WithSoundEffectsOffNeitherBatteryNorTeleporterIsHeard) {
    Sound(0);
    EffectPool();
    TeleporterBoard board(*this, 1);
    engine.Step();
    // The player is already on the teleporter when the board's only battery is collected, so that
    // pickup completes the charge and starts the lift.
    board.PlayerOntoTeleporter();
    board.PickUp(0);
    EXPECT_TRUE(board.Lifting()) << "the level still finishes";
    engine.AdvanceSeconds(1.0);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(board.batteries[0]->myAudioSource->volume, 0.0f);
}

}  // namespace
}  // namespace ws
