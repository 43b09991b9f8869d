// The level-skip button offers a rewarded video; watched to its reward, it skips to the next level.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

const std::string kSkipPopup = "Canvas/InGamePage/SkipLevelPopup";

class RewardedSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Frames(2);
        ASSERT_EQ(OpenLevelFromMenu(game, 0), "");  // through the level select, so its buttons exist
        PlayKeys(game, "R");                        // level 1's star is collected on the way to the battery
        ASSERT_EQ(game.Snapshot()["board"]["stars"]["collected"], 1);
        game.Seconds(5.1 - game.engine().time());  // the ad controller's first poll asks for the ads
        ASSERT_EQ(game.AdFill(), 2);
        game.Frames(1);

        ASSERT_EQ(Click(game, "Canvas/InGamePage/LevelSkipBtn"), "");
        game.Frames(1);
        ASSERT_EQ(ScreensShown(game), (Names{"InGameUIPage_0", "IGU_skipLevel_Popup_1"}));
        ASSERT_TRUE(Shown(game, kSkipPopup + "/WatchVideoGroup"));
        ASSERT_FALSE(Shown(game, kSkipPopup + "/ErrorGroup"));
        ASSERT_EQ(Click(game, kSkipPopup + "/WatchVideoGroup/WatchVideoBtn"), "");
        ASSERT_TRUE(game.Snapshot()["ads"]["showing"]);
    }
    app::HeadlessGame game{{}};
};

TEST_F(RewardedSkipTest, AWatchedVideoSkipsToTheNextLevel) {
    EXPECT_EQ(game.AdReward(), 1);
    EXPECT_EQ(game.AdClose(), 1);
    game.Frames(2);  // the outcome reaches the game on the next frame
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["CurrentLoadedLevelID"], 1);
    EXPECT_EQ(snap["board"]["name"], "02-detours");
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - 2");
    EXPECT_TRUE(Interactable(game, LevelButton(1)));
    EXPECT_EQ(snap["store"].value("maxUnlockedLevel", -1), 1);
    EXPECT_FALSE(snap["store"].contains("levelStarStatus0")) << "a skipped level earns no star";
    EXPECT_FALSE(ButtonStarEarned(game, 0));
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 2);
}

TEST_F(RewardedSkipTest, AVideoClosedEarlySkipsNothing) {
    EXPECT_EQ(game.AdClose(), 1);
    game.Frames(2);
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["CurrentLoadedLevelID"], 0);
    EXPECT_EQ(snap["board"]["name"], "01-first-slide");
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - 1");
    EXPECT_FALSE(Interactable(game, LevelButton(1)));
    EXPECT_FALSE(snap["store"].contains("maxUnlockedLevel"));
    EXPECT_EQ(snap["board"]["stars"]["collected"], 1);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1);
    EXPECT_TRUE(Shown(game, kSkipPopup));
}

}  // namespace
}  // namespace ws::play
