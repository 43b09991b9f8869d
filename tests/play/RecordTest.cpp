// The runner's record shows what a player sees: labels, the colour of the level buttons' stars, which
// controls are shown, and the screenshots asked for.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

TEST(RecordTest, ShowsLabelsStarColoursAndHiddenControls) {
    app::HeadlessGame game({});
    game.Frames(2);
    ASSERT_EQ(OpenLevelFromMenu(game, 0), "");
    PlayKeys(game, "RU");  // over the star and the battery to the teleporter
    WaitForCompletion(game);
    auto s = game.Snapshot();
    EXPECT_EQ(s["labels"]["Canvas/InGamePage/LevelText"], "Level - 1");
    EXPECT_EQ(s["labels"]["Canvas/InGamePage/LevelCompletePopup/NextBtn/Label"], "Next level");
    EXPECT_EQ(s["shown"]["Canvas/InGamePage/LevelCompletePopup/NextBtn"], true);
    EXPECT_EQ(s["shown"]["Canvas/InGamePage/PlayerDiedPopup/RestartBtn"], false);

    ASSERT_EQ(Click(game, "Canvas/InGamePage/LevelCompletePopup/HomeBtn"), "");
    game.Seconds(1.0);
    PressMenuBlock(game, 'L');
    s = game.Snapshot();
    EXPECT_EQ(s["images"]["Canvas/LevelSelectPage/LevelGrid/LevelBtn/Star"], "#FFD126FF") << "level 1 was finished with its star";
    EXPECT_EQ(s["images"]["Canvas/LevelSelectPage/LevelGrid/LevelBtn#2/Star"], "#4D4D59FF");
    EXPECT_EQ(s["labels"]["Canvas/LevelSelectPage/LevelGrid/LevelBtn#2/Label"], "2");
    EXPECT_EQ(s["shown"]["Canvas/LevelSelectPage/LevelGrid/LevelBtn#2"], true);
    EXPECT_EQ(s["buttons"]["Canvas/LevelSelectPage/LevelGrid/LevelBtn#3"], false) << "level 3 is still locked";
}

TEST(RecordTest, ShowsEachScreenshotAskedForOnce) {
    app::HeadlessGame game({});
    game.Frames(2);
    game.TapKey(Key::E);
    game.Frames(1);
    EXPECT_EQ(game.Snapshot()["screenshots"], nlohmann::json::parse(R"([{"file": "screenshot1.png", "scale": 3}])"));
    EXPECT_EQ(game.Snapshot()["screenshots"], nlohmann::json::array());
}

}  // namespace
}  // namespace ws::play
