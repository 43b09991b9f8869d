// Finishing a level: the star is recorded only with every star collected, the level-complete popup shows
// it, and the next-level button goes on to the next level and unlocks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

const std::string kPopup = "Canvas/InGamePage/LevelCompletePopup";

// Each comparison adds 1 or 0, so a clip that never sounded counts 0.
int Count(const nlohmann::json& snap, const std::string& clip) {
    int n = 0;
    for (const auto& play : snap["sounds"]) n += play["clip"] == clip;
    return n;
}

// From the home menu into level 1 by the play block, and through it with its star.
void FinishLevelOne(app::HeadlessGame& game) {
    game.Frames(2);
    PressMenuBlock(game, 'U');
    // The pieces get three seconds to rise into place before the first key of the route.
    game.Seconds(3.0);
    PlayKeys(game, "RU");
    WaitForCompletion(game);
}

TEST(LevelCompleteTest, EveryStarRecordsTheStarAndShowsIt) {
    app::HeadlessGame game({});
    FinishLevelOne(game);
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["gameState"], "LevelCompleted");
    EXPECT_EQ(ScreensShown(game), (Names{"InGameUIPage_0", "IGU_LevelComplete_Popup_1"}));
    EXPECT_TRUE(Shown(game, kPopup + "/Star"));
    EXPECT_FALSE(Shown(game, kPopup + "/StarShadow"));
    EXPECT_EQ(snap["board"]["stars"], (nlohmann::json{{"collected", 1}, {"total", 1}}));
    // Store keys end in the level's zero-based id, so level 1 is levelStarStatus0. A key never
    // written reads as the default 0 and fails the check.
    EXPECT_EQ(snap["store"].value("levelStarStatus0", 0), 1);
    EXPECT_EQ(Count(snap, "star-success"), 1) << snap["sounds"].dump();
    EXPECT_EQ(Count(snap, "star-fail"), 0);
}

TEST(LevelCompleteTest, NextLevelButtonLoadsAndUnlocksTheNextLevel) {
    app::HeadlessGame game({});
    FinishLevelOne(game);
    EXPECT_EQ(Click(game, kPopup + "/NextBtn"), "");
    game.Frames(2);
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["gameState"], "LevelLoad");
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - 2");
    EXPECT_EQ(snap["board"]["name"], "02-detours");
    // Ids are zero-based here too: 1 is the level labelled "Level - 2". The default -1 keeps a
    // missing key from passing for id 0.
    EXPECT_EQ(snap["store"].value("currentLevel", -1), 1);
    EXPECT_EQ(snap["store"].value("maxUnlockedLevel", -1), 1);
    EXPECT_EQ(snap["taskCounter"], 0) << "the finished board's hold on input ends with the load";

    EXPECT_EQ(Click(game, "Canvas/InGamePage/HomeBtn"), "");
    game.Frames(2);
    PressMenuBlock(game, 'L');
    // With maxUnlockedLevel at 1, ids 0 and 1 are open: the button of level 2 can be used, that of
    // level 3 cannot.
    EXPECT_TRUE(Interactable(game, LevelButton(1)));
    EXPECT_FALSE(Interactable(game, LevelButton(2)));
}

// The unlock has to be stored at completion: the first game ends with NextBtn never clicked, and a
// second game on the same save must still find level 2 open.
TEST(LevelCompleteTest, TheNextLevelStaysUnlockedWhenTheGameEndsBeforeNext) {
    const auto folder = std::filesystem::temp_directory_path() / ("warpslide-unlock-" + std::to_string(::getpid()));
    // A save left by an earlier run could already hold the unlock and let the test pass for
    // nothing.
    std::filesystem::remove_all(folder);
    app::GameOptions options;
    options.saveFile = (folder / "save.db").string();
    {
        // The inner scope destroys this game before the second one opens the same save, so the
        // second knows only what reached the file.
        app::HeadlessGame game(options);
        FinishLevelOne(game);
        EXPECT_EQ(Stored(game, "maxUnlockedLevel"), 1);
    }  // the player quits from the popup
    app::HeadlessGame game(options);
    game.Frames(2);
    PressMenuBlock(game, 'L');
    EXPECT_TRUE(Interactable(game, LevelButton(1)));
    EXPECT_FALSE(Interactable(game, LevelButton(2)));
    std::filesystem::remove_all(folder);
}

TEST(LevelCompleteTest, WithoutEveryStarAnEarlierStarStays) {
    app::HeadlessGame game({});
    FinishLevelOne(game);
    ASSERT_EQ(Click(game, kPopup + "/NextBtn"), "");
    game.Seconds(3.0);
    PlayKeys(game, "URDULDRU");  // level 2 with both its stars
    WaitForCompletion(game);
    // Keeping a star can only be checked once it has been earned, so the test stops here without
    // it.
    ASSERT_EQ(Stored(game, "levelStarStatus1"), 1);

    EXPECT_EQ(Click(game, kPopup + "/RestartBtn"), "");
    game.Seconds(3.0);
    // This snapshot is taken for its side effect: the star-success plays of the two earlier
    // finishes go with it, and the counts below cover only the run without stars.
    game.Snapshot();
    PlayKeys(game, "RU");  // straight to the exit, past no star
    WaitForCompletion(game);
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["gameState"], "LevelCompleted");
    EXPECT_EQ(snap["board"]["stars"], (nlohmann::json{{"collected", 0}, {"total", 2}}));
    EXPECT_FALSE(Shown(game, kPopup + "/Star"));
    EXPECT_TRUE(Shown(game, kPopup + "/StarShadow"));
    EXPECT_EQ(snap["store"].value("levelStarStatus1", 0), 1) << "a star once earned is kept";
    EXPECT_EQ(Count(snap, "star-fail"), 1) << snap["sounds"].dump();
    EXPECT_EQ(Count(snap, "star-success"), 0);
}

}  // namespace
}  // namespace ws::play
