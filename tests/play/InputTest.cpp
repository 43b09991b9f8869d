// Swipes and keys move the board only while it is at rest and the level is still being played.
#include <gtest/gtest.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using nlohmann::json;

int Swipes(const json& snap) {
    int n = 0;
    for (const auto& play : snap["sounds"]) n += play["clip"] == "swipe";
    return n;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Frames(2);
        PressMenuBlock(game, 'U');  // level 1: the player's unit at (0, 0), the exit at (4, 4)
        game.Seconds(3.0);
        game.Snapshot();
    }
    json PlayerCell() { return game.Snapshot()["board"]["units"][0]["cell"]; }
    app::HeadlessGame game{{}};
};

TEST_F(InputTest, SwipesPlayTheBoard) {
    game.Swipe(Direction::right);
    WaitForRest(game);
    EXPECT_EQ(PlayerCell(), json::array({4, 0}));
    game.Swipe(Direction::up);
    WaitForRest(game);
    WaitForCompletion(game);
    EXPECT_EQ(game.Snapshot()["gameState"], "LevelCompleted");
}

TEST_F(InputTest, InputWhileUnitsMoveIsIgnored) {
    game.TapKey(Key::D);
    game.Seconds(0.05);  // the first step of the slide takes 0.125 s
    ASSERT_GT(TaskCounter(game), 0);
    game.TapKey(Key::W);
    game.Frames(2);
    game.Swipe(Direction::up);
    game.TapKey(Key::X);  // not even a restart
    game.Frames(2);
    WaitForRest(game);
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({4, 0})) << "the slide right ran alone to its end";
    EXPECT_EQ(Swipes(snap), 1);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1);
}

TEST_F(InputTest, NoFrameOfASlideTakesInput) {
    game.TapKey(Key::D);
    game.Frames(1);  // the slide starts
    int frames = 1;
    for (; TaskCounter(game) > 0 && frames < 1000; ++frames) {
        game.TapKey(frames % 2 ? Key::X : Key::W);  // a key in every frame, the restart key too
        game.Frames(1);
    }
    const auto snap = game.Snapshot();

    // A step of 0.125 s is 7.5 frames: it ends in its eighth. The first moves in the frame of the key.
    EXPECT_EQ(frames, 4 * 8) << "four cells of 8 frames each, and no frame between two steps";
    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({4, 0}));
    EXPECT_EQ(Swipes(snap), 1);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1) << "the restart key reloaded the level mid-slide";
}

TEST_F(InputTest, InputAfterCompletionIsIgnored) {
    PlayKeys(game, "RU");
    WaitForCompletion(game);
    ASSERT_EQ(game.Snapshot()["gameState"], "LevelCompleted");

    for (Key key : {Key::A, Key::S, Key::D, Key::W, Key::X}) {
        game.TapKey(key);
        game.Frames(2);
    }
    game.Swipe(Direction::left);
    game.Seconds(3.0);
    const auto snap = game.Snapshot();

    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({4, 4}));
    EXPECT_EQ(Swipes(snap), 0);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1) << "the restart key reloaded the finished level";
    EXPECT_EQ(snap["gameState"], "LevelCompleted");
    EXPECT_TRUE(Shown(game, "Canvas/InGamePage/LevelCompletePopup"));
}

}  // namespace
}  // namespace ws::play
