// The player's unit killed by a spike wall: the player-died popup opens 1.5 s later, unless the level is
// restarted first.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

const std::string kDiedPopup = "Canvas/InGamePage/PlayerDiedPopup";

// "Everything at once": the sled holds the switch, so the gate at (6, 2) is down and the player's unit
// slides up onto its cell. The last move takes the sled right, off the switch: the gate's spikes rise
// under the unit.
constexpr const char* kUpToTheGate = "URURDLURU";

class DeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        const int id = LevelID(game, "08-everything");
        game.engine().store().SetInt("maxUnlockedLevel", id);  // a save that has reached it
        game.Frames(2);
        ASSERT_EQ(OpenLevelFromMenu(game, id), "");
        PlayKeys(game, kUpToTheGate);
        const auto snap = game.Snapshot();
        ASSERT_EQ(snap["board"]["units"][0]["cell"], nlohmann::json::array({6, 2})) << snap["board"].dump();
        ASSERT_EQ(snap["board"]["units"][2]["cell"], nlohmann::json::array({5, 5})) << "the sled is on the switch";
    }

    // The last move; returns the game time of the death, or -1.
    double Kill() {
        game.TapKey(Key::D);
        return WaitUntil(game, [&] { return !PlayerUnit(game)->activeSelf(); }, 5.0);
    }
    app::HeadlessGame game{{}};
};

TEST_F(DeathTest, TheDiedPopupOpensOneAndAHalfSecondsAfterTheDeath) {
    const double diedAt = Kill();
    ASSERT_GE(diedAt, 0.0) << "the gate did not kill the player's unit";
    const auto death = game.Snapshot();
    bool sounded = false;
    for (const auto& play : death["sounds"]) sounded = sounded || play["clip"] == "unit-death";
    EXPECT_TRUE(sounded);
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});

    const double shownAt = WaitUntil(game, [&] { return Shown(game, kDiedPopup); }, 5.0);
    ASSERT_GE(shownAt, 0.0) << "no player-died popup";
    EXPECT_NEAR(shownAt - diedAt, 1.5, 0.5 * game.engine().frameTime());
    EXPECT_EQ(ScreensShown(game), (Names{"InGameUIPage_0", "IGU_PlayerDied_Popup_1"}));

    // Its restart button starts the level over, and the load hides the popup.
    EXPECT_EQ(Click(game, kDiedPopup + "/RestartBtn"), "");
    game.Seconds(3.0);
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
    EXPECT_TRUE(PlayerUnit(game)->activeSelf());
}

TEST_F(DeathTest, ARestartWithinTheWaitCancelsThePopup) {
    ASSERT_GE(Kill(), 0.0);
    game.Seconds(1.0);
    const int tries = game.Snapshot()["ads"]["currentTotalTry"];
    EXPECT_EQ(Click(game, "Canvas/InGamePage/RestartBtn"), "");
    game.Seconds(3.0);
    const auto snap = game.Snapshot();

    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
    EXPECT_EQ(snap["ads"]["currentTotalTry"], tries + 1);
    EXPECT_EQ(snap["board"]["units"][0]["cell"], nlohmann::json::array({0, 3})) << "level 8 starts over";
    EXPECT_TRUE(snap["board"]["units"][0]["active"]);
}

}  // namespace
}  // namespace ws::play
