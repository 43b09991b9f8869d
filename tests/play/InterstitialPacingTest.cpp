// Interstitials come between tries: every level load is a try, and from the sixth try since the last
// interstitial the first try at which one is loaded shows it.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

const std::string kRestart = "Canvas/InGamePage/RestartBtn";

bool Logged(const nlohmann::json& snap, const std::string& text) {
    for (const auto& line : snap["log"])
        if (line["text"] == text) return true;
    return false;
}

class InterstitialPacingTest : public ::testing::Test {
protected:
    void SetUp() override { game.Frames(2); }

    // The ad controller asks for its ads at its first poll, 5 s into the game.
    void LoadAds() {
        game.Seconds(5.1 - game.engine().time());
        ASSERT_EQ(game.AdFill(), 2) << "one interstitial and one rewarded video were asked for";
        game.Frames(1);
    }
    // One more try: the first from the menu's play block, then restarts.
    nlohmann::json Try() {
        if (LiveBoard(game) && LiveBoard(game)->isMenuLevel) {
            game.TapKey(Key::W);
            WaitUntil(game, [&] { return !LiveBoard(game)->isMenuLevel; });
        } else {
            EXPECT_EQ(Click(game, kRestart), "");
        }
        game.Frames(2);
        return game.Snapshot();
    }
    app::HeadlessGame game{{}};
};

TEST_F(InterstitialPacingTest, TheSixthTryShowsALoadedInterstitial) {
    LoadAds();
    for (int n = 1; n <= 5; ++n) {
        const auto snap = Try();
        EXPECT_EQ(snap["ads"]["currentTotalTry"], n);
        EXPECT_FALSE(snap["ads"]["showing"]) << "try " << n;
    }
    const auto sixth = Try();
    EXPECT_TRUE(sixth["ads"]["showing"]);
    EXPECT_TRUE(Logged(sixth, "HandleInterstitialOpened event received"));
    EXPECT_EQ(sixth["ads"]["currentTotalTry"], 0);
    EXPECT_EQ(sixth["CurrentLoadedLevelID"], 0) << "the level loads under the interstitial";

    EXPECT_EQ(game.AdClose(), 1);
    game.Frames(1);
    EXPECT_FALSE(game.Snapshot()["ads"]["showing"]);
    EXPECT_FALSE(Try()["ads"]["showing"]) << "the count starts again after an interstitial";
}

TEST_F(InterstitialPacingTest, NoneLoadedAtTheSixthTryThenTheSeventhShowsIt) {
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(Try()["ads"]["showing"]) << "try " << n;
    EXPECT_EQ(game.Snapshot()["ads"]["currentTotalTry"], 6);

    LoadAds();
    const auto seventh = Try();
    EXPECT_TRUE(seventh["ads"]["showing"]);
    EXPECT_EQ(seventh["ads"]["currentTotalTry"], 0);
}

}  // namespace
}  // namespace ws::play
