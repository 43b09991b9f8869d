// What the screens tell a player at a glance: which home block does what, which level to play next,
// and how many stars of all there are were earned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Render.h"
#include "play/PlayHelpers.h"
#include "ui/UiBlockAction.h"

namespace ws::play {
namespace {

// Brings a newly started game to one of its screens and reads back what the canvas shows there:
// label texts, image rectangles, sprites and level marks. The level marks are gathered over the
// whole catalogue, so a test compares the full list of marked buttons and a second, stray mark
// fails it too. Screens are reached by menu blocks and clicks, or by raising the open-screen event
// after writing progress straight into the store. Frames are run after such a step, before the
// screen is read.
bool MarkShown(app::HeadlessGame& game, int id) { return Shown(game, LevelButton(id) + "/NextMark"); }

// The buttons whose next-level mark shows.
std::vector<int> Marked(app::HeadlessGame& game) {
    std::vector<int> marked;
    // IDs count from 0 and index the catalogue's files, so the list comes out in rising order and
    // can be compared directly with an expected one.
    for (int id = 0; id < static_cast<int>(game.catalogue().files.size()); ++id)
        if (MarkShown(game, id)) marked.push_back(id);
    return marked;
}

TEST(ScreenMarksTest, EachHomeBlockCarriesItsNameAboveIt) {
    app::HeadlessGame game{{}};
    game.Frames(3);
    const Camera* camera = game.Find("LevelLoader/LoadedLevelHolder/menu")->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    const struct {
        const char* block;
        const char* tag;
        const char* text;
    } cases[] = {{"PlayBlock", "PlayTag", "Play"}, {"LevelSelectBlock", "LevelsTag", "Levels"}, {"SettingsBlock", "SettingsTag", "Settings"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* block = game.Find(std::string("LevelLoader/LoadedLevelHolder/menu/Blocks/") + c.block);
        ASSERT_NE(block, nullptr);
        const std::string tag = std::string("Canvas/HomePage/") + c.tag;
        ASSERT_TRUE(Shown(game, tag));
        EXPECT_EQ(LabelText(game, tag), c.text);
        const Rect r = game.Find(tag)->GetComponent<Image>()->rect;
        // The block stands in the world and the tag on the canvas, so the block's position goes
        // through the menu's camera to be compared in the canvas's units. A tag at x 100 that is
        // 60 wide has its centre at 130, and its block must then be seen between 129 and 131.
        const Vec2 seen = camera->WorldToReference(block->position());
        EXPECT_NEAR(r.x + r.width / 2.0f, seen.x, 1.0f) << "centred over its block";
        EXPECT_GT(r.y, seen.y) << "above its block";
        // The tag must also fit the canvas across its width, from 0 to 414, so that a name over an
        // outer block is not cut off.
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.width, 414.0f);
    }
}

TEST(ScreenMarksTest, TheLevelSelectMarksTheNextLevelToPlay) {
    app::HeadlessGame game{{}};
    game.Frames(2);
    PressMenuBlock(game, 'L');
    // IDs are one less than the level numbers players see: ID 0 is level 1.
    EXPECT_EQ(Marked(game), std::vector<int>{0}) << "a first run: level 1";

    ASSERT_EQ(Click(game, LevelButton(0)), "");
    game.Seconds(3.0);
    PlayKeys(game, "RU");
    WaitForCompletion(game);
    ASSERT_EQ(Click(game, "Canvas/InGamePage/LevelCompletePopup/HomeBtn"), "");
    game.Frames(2);
    PressMenuBlock(game, 'L');
    EXPECT_EQ(Marked(game), std::vector<int>{1}) << "level 1 done: level 2 is next";
    EXPECT_EQ(game.Find(LevelButton(1) + "/NextMark")->GetComponent<Image>()->sprite, "frame") << "a frame, not a colour";
}

TEST(ScreenMarksTest, TheAllLevelsPopupCountsTheStarsEarnedOfAll) {
    app::HeadlessGame game{{}};
    const int last = static_cast<int>(game.catalogue().files.size()) - 1;
    // Progress is written directly, which spares playing the catalogue through. The three starred
    // IDs are spread out, so a count that stopped at the first level without a star would give 1,
    // not 3.
    game.engine().store().SetInt("maxUnlockedLevel", last);
    for (const int id : {0, 3, 7}) game.engine().store().SetInt("levelStarStatus" + std::to_string(id), 1);
    game.Frames(2);
    UIScreenManager::OpenScreen.Raise(UiScreens::IGU_AllLevelComplete_Popup_1);
    game.Frames(1);
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/AllLevelCompletePopup/Stars"), "Stars: 3 of " + std::to_string(last + 1));
}

}  // namespace
}  // namespace ws::play
