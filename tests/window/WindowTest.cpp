// The real program in a real (virtual) X window on Mesa's software rasteriser: played from the menu
// into level 1 and back to the level select by SDL events pushed into its queue (keys, a mouse drag as
// a swipe, mouse clicks on buttons), and judged by the pixels of its own screenshots. Where a piece
// should be seen comes from a headless twin of the same game taken through the same steps: its camera
// projects the player's cell and its controls give the rectangles.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/HeadlessGame.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "support/Picture.h"
#include "support/TwinBoard.h"

namespace ws::app {
namespace {

namespace fs = std::filesystem;
using ws::testing::Picture;
using ws::testing::Rgb;
using ws::testing::Bright;
using ws::testing::FloorTile;
using ws::testing::LiveBoard;
using ws::testing::PlayerPixelsNear;
using ws::testing::RectOf;
using ws::testing::TwinBoard;

constexpr float kFrameTime = 0.1f;  // game time per frame: the run takes seconds, not minutes

// The script the window plays; the twin below takes the same steps.
constexpr const char* kScript = R"(wait 2f
screenshot menu.png
key W
wait 3s
screenshot before.png
touch begin 150 368
wait 2f
touch move 230 368
wait 1f
touch end 300 368
wait 6s
screenshot after.png
key W
wait 9s
screenshot complete.png
key E
wait 2f
click Canvas/InGamePage/LevelCompletePopup/HomeBtn
wait 2s
key A
wait 3s
screenshot levels.png
quit
)";

int Brightness(Rgb c) { return c.sum(); }

struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean MeanOf(const Picture& p, Rect r) {
    Mean m;
    int n = 0;
    p.Count(r, [&](Rgb c) {
        m.r += c.r, m.g += c.g, m.b += c.b, ++n;
        return true;
    });
    return {m.r / n, m.g / n, m.b / n};
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("warpslide-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "play.txt") << kScript;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program under xvfb-run, in the test's folder (screenshots land there); the exit code.
    int RunWindow() {
        // The GL driver and SDL's D-Bus keep memory past exit; the game's own leaks are the headless tests' to find.
        const std::string command = "cd '" + dir.string() + "' && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                                    "xvfb-run -a -s '-screen 0 1280x1024x24' '" + WS_PROGRAM + "' play --script play.txt --save save.db " +
                                    "--frame-time " + std::to_string(kFrameTime) + " --levels '" + WS_LEVELS_DIR + "' >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Picture Shot(const char* name) {
        Picture p((dir / name).string());
        EXPECT_TRUE(p.loaded()) << name << " was not written";
        return p;
    }

    fs::path dir;
};

TEST_F(WindowTest, PlaysFromTheMenuIntoLevelOneAndShowsWhatHappens) {
    ASSERT_EQ(RunWindow(), 0) << std::ifstream(dir / "err.txt").rdbuf();

    HeadlessGame twin({.levelsFolder = WS_LEVELS_DIR, .saveFile = "", .seed = 1, .frameTime = kFrameTime});
    twin.Frames(2);
    const Picture menu = Shot("menu.png");
    ASSERT_EQ(menu.width(), 414);
    ASSERT_EQ(menu.height(), 736);
    TwinBoard board = LiveBoard(twin);
    ASSERT_TRUE(board.camera && board.player);
    EXPECT_GE(PlayerPixelsNear(menu, board.PlayerSeen()), 40) << "the menu board is drawn where its camera puts it";

    twin.TapKey(Key::W);
    twin.Seconds(3.0);
    board = LiveBoard(twin);
    ASSERT_TRUE(board.camera && board.player && !board.info->isMenuLevel);
    const Picture before = Shot("before.png");
    const Vec2 start = board.PlayerSeen();
    EXPECT_GE(PlayerPixelsNear(before, start), 40) << "the player on its first cell of level 1";
    const Rgb tile = before.At(board.CellSeen(2, 2));
    EXPECT_TRUE(FloorTile(tile)) << "an empty cell shows its light grey floor tile, not " << tile.r << " " << tile.g << " " << tile.b;
    const Rect levelText = RectOf(twin, "Canvas/InGamePage/LevelText");
    EXPECT_GE(before.Count(levelText, Bright), 40) << "the level's name is drawn in its label";

    twin.TouchBegin({150, 368});
    twin.Frames(2);
    twin.TouchMove({230, 368});
    twin.Frames(1);
    twin.TouchEnd({300, 368});
    twin.Seconds(6.0);
    const Picture after = Shot("after.png");
    const Vec2 end = LiveBoard(twin).PlayerSeen();
    ASSERT_GT(end.x - start.x, 100.0f) << "the twin's drag moved its player right";
    EXPECT_GE(PlayerPixelsNear(after, end), 40) << "the mouse drag slid the player right";
    EXPECT_LE(PlayerPixelsNear(after, start), 5) << "and it left its first cell";

    twin.TapKey(Key::W);
    twin.Seconds(9.0);
    const Picture complete = Shot("complete.png");
    const Rect title = RectOf(twin, "Canvas/InGamePage/LevelCompletePopup/Title");
    EXPECT_GE(complete.Count(title, Bright), 40) << "the popup's title is drawn";
    const Vec2 restart{54, 700};  // the in-game page's Restart button, behind the popup's dimming
    EXPECT_LT(Brightness(complete.At(restart)), Brightness(after.At(restart)) * 7 / 10) << "the game behind the popup is dimmed";
    // A floor tile beside the popup's lines of text, which cover the middle of the board.
    EXPECT_LT(Brightness(complete.At(board.CellSeen(0, 2))), Brightness(after.At(board.CellSeen(0, 2))) / 2);

    int width = 0, height = 0, channels = 0;
    ASSERT_TRUE(stbi_info((dir / "screenshot1.png").c_str(), &width, &height, &channels)) << "E wrote screenshot1.png";
    EXPECT_EQ(width, 1242);
    EXPECT_EQ(height, 2208);

    std::string error;
    ASSERT_TRUE(twin.Click("Canvas/InGamePage/LevelCompletePopup/HomeBtn", error)) << error;
    twin.Seconds(2.0);
    twin.TapKey(Key::A);
    twin.Seconds(3.0);
    const Picture levels = Shot("levels.png");
    const Mean unlocked = MeanOf(levels, RectOf(twin, "Canvas/LevelSelectPage/LevelGrid/LevelBtn#2"));
    const Mean locked = MeanOf(levels, RectOf(twin, "Canvas/LevelSelectPage/LevelGrid/LevelBtn#3"));
    EXPECT_GT(unlocked.b - unlocked.r, 60.0) << "level 2, opened by finishing level 1, is a coloured button";
    EXPECT_LT(locked.b - locked.r, 40.0) << "level 3 is still locked: a grey button";
}

}  // namespace
}  // namespace ws::app
