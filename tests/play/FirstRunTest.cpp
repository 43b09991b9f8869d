// A first run from an empty save: the home menu board, only level 1 open, sound and music on.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

// Starts each test with a fresh headless game on default options and runs two frames before
// looking at it. State is then read from a snapshot or from the controls by path, and the last
// test goes on through the menu into level 1.
TEST(FirstRunTest, OpensOnTheHomeMenuBoard) {
    app::HeadlessGame game({});
    game.Frames(2);
    const auto snap = game.Snapshot();

    EXPECT_EQ(ScreensShown(game), Names{"HomePage_0"});
    EXPECT_EQ(snap["gameState"], "HomeScreenOpen");
    ASSERT_TRUE(snap["board"].is_object());
    EXPECT_TRUE(snap["board"]["isMenuLevel"]);
    ASSERT_EQ(snap["board"]["units"].size(), 1u);
    EXPECT_EQ(snap["board"]["units"][0]["cell"], nlohmann::json::array({2, 2}));
    EXPECT_EQ(snap["board"]["units"][0]["tag"], "Player");
    // Guards against defaults being saved merely because they were read.
    EXPECT_TRUE(snap["store"].empty()) << "a first run reads its defaults and writes nothing: " << snap["store"].dump();
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 0);
}

TEST(FirstRunTest, SoundAndMusicStartOn) {
    app::HeadlessGame game({});
    game.Frames(2);
    const auto snap = game.Snapshot();

    EXPECT_TRUE(ToggleOn(game, "Canvas/SettingPage/SoundOnToggle"));
    EXPECT_FALSE(ToggleOn(game, "Canvas/SettingPage/SoundOffToggle"));
    EXPECT_TRUE(ToggleOn(game, "Canvas/SettingPage/MusicOnToggle"));
    EXPECT_FALSE(ToggleOn(game, "Canvas/SettingPage/MusicOffToggle"));
    bool music = false;
    // The float literal matters: the volume comes back as a double widened from a float, and 0.15f
    // widened is not equal to the double 0.15.
    for (const auto& play : snap["sounds"])
        if (play["source"] == "Game/SoundManager/BgMusic") music = play["volume"].get<double>() == 0.15f;
    EXPECT_TRUE(music) << "the background music plays at 0.15: " << snap["sounds"].dump();
}

TEST(FirstRunTest, OnlyLevelOneIsOpenInTheLevelSelect) {
    app::HeadlessGame game({});
    game.Frames(2);
    PressMenuBlock(game, 'L');

    ASSERT_EQ(ScreensShown(game), Names{"LevelSelectPage_0"});
    const int count = static_cast<int>(game.catalogue().levels.size());
    // The loop needs a locked level to look at, and the refused click below uses the second
    // button.
    ASSERT_GT(count, 1);
    for (int id = 0; id < count; ++id) {
        SCOPED_TRACE("level " + std::to_string(id + 1));
        EXPECT_EQ(LabelText(game, LevelButton(id)), std::to_string(id + 1));
        // Ids count from 0 and labels from 1, so id 0 is the button reading "1" and the only one
        // open.
        EXPECT_EQ(Interactable(game, LevelButton(id)), id == 0);
        EXPECT_FALSE(ButtonStarEarned(game, id));
    }
    // Click returns the reason for a refusal, or an empty string when the press went through.
    EXPECT_EQ(Click(game, LevelButton(1)), "the button " + LevelButton(1) + " is not interactable");
    EXPECT_EQ(Click(game, LevelButton(0)), "");
    game.Frames(2);
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - 1");
}

}  // namespace
}  // namespace ws::play
