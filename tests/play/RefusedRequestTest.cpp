// A level request the loader refuses (a negative ID, a catalogue without levels) changes nothing
// anywhere: not the board, the level label, the stored progress nor the try count.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

TEST(RefusedRequestTest, ANegativeIDLeavesTheLevelBeingPlayed) {
    app::HeadlessGame game({});
    game.Frames(2);
    LevelLoader::LoadLevelByID.Raise(1);
    game.Frames(2);
    LevelLoader::LoadLevelByID.Raise(-1);
    game.Frames(2);
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["board"]["name"], "02-detours");
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - 2");
    EXPECT_EQ(snap["store"].value("currentLevel", -1), 1);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1);
}

TEST(RefusedRequestTest, PlayWithoutLevelsRecordsNoLevel) {
    app::GameOptions options;
    options.levelsFolder = WS_FIXTURES_DIR "/no-levels";
    app::HeadlessGame game(options);
    game.Frames(2);
    const std::string label = LabelText(game, "Canvas/InGamePage/LevelText");
    PressMenuBlock(game, 'U');
    const auto snap = game.Snapshot();

    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), label);
    EXPECT_FALSE(snap["store"].contains("currentLevel")) << snap["store"].dump();
    EXPECT_FALSE(snap["store"].contains("maxUnlockedLevel")) << snap["store"].dump();
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 0);
    EXPECT_TRUE(snap["board"]["isMenuLevel"]);
}

}  // namespace
}  // namespace ws::play
