// The level select page shows which levels are open and which were finished with every star.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

TEST(LevelSelectTest, ShowsTheSavedProgress) {
    app::HeadlessGame game({});
    // A save that has reached level 4, with the stars of levels 1 and 3.
    game.engine().store().SetInt("maxUnlockedLevel", 3);
    game.engine().store().SetInt("levelStarStatus0", 1);
    game.engine().store().SetInt("levelStarStatus2", 1);
    game.Frames(2);
    PressMenuBlock(game, 'L');

    for (int id = 0; id < 8; ++id) {
        SCOPED_TRACE("level " + std::to_string(id + 1));
        EXPECT_EQ(Interactable(game, LevelButton(id)), id <= 3);
        EXPECT_EQ(ButtonStarEarned(game, id), id == 0 || id == 2);
    }
}

// The page was built before the level was played: the completion refreshes its buttons.
TEST(LevelSelectTest, AFinishedLevelColoursItsStarAndOpensTheNext) {
    app::HeadlessGame game({});
    game.Frames(2);
    ASSERT_EQ(OpenLevelFromMenu(game, 0), "");
    PlayKeys(game, "RU");
    WaitForCompletion(game);
    ASSERT_EQ(Click(game, "Canvas/InGamePage/LevelCompletePopup/HomeBtn"), "");
    game.Frames(2);
    ASSERT_EQ(ScreensShown(game), std::vector<std::string>{"HomePage_0"});
    PressMenuBlock(game, 'L');

    EXPECT_TRUE(ButtonStarEarned(game, 0));
    EXPECT_TRUE(Interactable(game, LevelButton(1)));
    EXPECT_FALSE(ButtonStarEarned(game, 1));
    EXPECT_FALSE(Interactable(game, LevelButton(2)));
    EXPECT_EQ(Click(game, LevelButton(1)), "");
    game.Frames(2);
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - 2");
}

}  // namespace
}  // namespace ws::play
