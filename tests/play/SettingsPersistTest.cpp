// The sound and music switches are kept in the save file: a second start of the game on the same file
// comes up with them as the player left them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

namespace fs = std::filesystem;

// Runs two games one after the other on the same save file, in a temporary folder made unique by
// the process ID. The first turns sound and music off on the settings page and is destroyed at the
// end of its block. The second starts from the file alone and must show the off switches, play no
// background music and give the swipe sound at volume 0. It then turns both back on and checks the
// stored values.
class SettingsPersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("warpslide-settings-" + std::to_string(::getpid()));
        // A process ID can come round again, so a folder left by an earlier run is cleared first.
        // With no such folder the call does nothing.
        fs::remove_all(folder);
        options.saveFile = (folder / "save.db").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    app::GameOptions options;
};

TEST_F(SettingsPersistTest, SwitchesSurviveARestartOfTheGame) {
    {
        // The inner block ends this game before the next one opens the same file, so what the
        // second game knows has come through the save.
        app::HeadlessGame game(options);
        game.Frames(2);
        PressMenuBlock(game, 'R');
        ASSERT_EQ(ScreensShown(game), std::vector<std::string>{"SettingUIPage_0"});
        std::string error;
        ASSERT_TRUE(game.SetToggle("Canvas/SettingPage/SoundOffToggle", true, error)) << error;
        ASSERT_TRUE(game.SetToggle("Canvas/SettingPage/MusicOffToggle", true, error)) << error;
        game.Frames(2);
        const auto store = game.Snapshot()["store"];
        // The fallback of -1 tells a missing key from a stored 0, which means off.
        EXPECT_EQ(store.value("userAudioSetting", -1), 0);
        EXPECT_EQ(store.value("userMusicSetting", -1), 0);
    }

    app::HeadlessGame game(options);
    game.Frames(2);
    const auto snap = game.Snapshot();
    EXPECT_TRUE(ToggleOn(game, "Canvas/SettingPage/SoundOffToggle"));
    EXPECT_FALSE(ToggleOn(game, "Canvas/SettingPage/SoundOnToggle"));
    EXPECT_TRUE(ToggleOn(game, "Canvas/SettingPage/MusicOffToggle"));
    EXPECT_FALSE(ToggleOn(game, "Canvas/SettingPage/MusicOnToggle"));
    for (const auto& play : snap["sounds"]) EXPECT_NE(play["source"], "Game/SoundManager/BgMusic") << "music stays off";

    PressMenuBlock(game, 'R');  // the swipe sound plays, silently
    // Starts false, so the test also fails if no swipe sound is heard.
    bool swiped = false;
    // The snapshot is kept in a variable because the loop walks a part of it, which must outlive
    // the loop's first expression.
    const auto swipe = game.Snapshot();
    for (const auto& play : swipe["sounds"])
        if (play["clip"] == "swipe") swiped = play["volume"] == 0.0;
    EXPECT_TRUE(swiped);

    // And back on.
    std::string error;
    ASSERT_TRUE(game.SetToggle("Canvas/SettingPage/SoundOnToggle", true, error)) << error;
    ASSERT_TRUE(game.SetToggle("Canvas/SettingPage/MusicOnToggle", true, error)) << error;
    EXPECT_EQ(Stored(game, "userAudioSetting"), 1);
    EXPECT_EQ(Stored(game, "userMusicSetting"), 1);
}

}  // namespace
}  // namespace ws::play
