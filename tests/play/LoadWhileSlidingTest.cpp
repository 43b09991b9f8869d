// A level load in any frame of a slide (Restart or Home pressed while units move) leaves a board that
// takes input and a grid as its level file lays it: the board that goes moves nothing, counts nothing
// and writes no cell of the board that replaces it.
#include <gtest/gtest.h>

#include <string>

#include "flow/Grid.h"
#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using nlohmann::json;

// Every cell reads 0, 1 or 2; every live unit rests on a cell that reads 2 and holds it; no other cell reads 2.
void ExpectSoundGrid(app::HeadlessGame& game) {
    LevelInfo* board = LiveBoard(game);
    ASSERT_TRUE(board && board->grid);
    const Grid& grid = *board->grid;
    int units = 0;
    for (const auto& unit : board->MovingUnitTileMap->children()) {
        if (!unit->activeSelf()) continue;
        ++units;
        EXPECT_EQ(grid.GetValue(unit->position()), CellUnit) << unit->Path();
        EXPECT_EQ(grid.GetPiece(unit->position()), unit.get()) << unit->Path();
    }
    int unitCells = 0;
    for (int x = 0; x < grid.width; ++x)
        for (int y = 0; y < grid.height; ++y) {
            const int v = grid.GetValue(x, y);
            EXPECT_TRUE(v == CellEmpty || v == CellObstacle || v == CellUnit) << x << "," << y << ": " << v;
            unitCells += v == CellUnit;
        }
    EXPECT_EQ(unitCells, units) << "a cell holds a unit that is not there";
}

struct Press {
    const char* name;
    const char* button;
};

class LoadWhileSlidingTest : public ::testing::TestWithParam<Press> {
protected:
    // The slide level: level 1 at cell size 1 with nothing rising; a slide of 4 cells takes 4 x 8 frames.
    app::HeadlessGame game{Options()};

    static app::GameOptions Options() {
        app::GameOptions options;
        options.levelsFolder = WS_FIXTURES_DIR "/slide";
        return options;
    }

    void OpenLevel() {
        LevelLoader::LoadLevelByID.Raise(0);
        game.Frames(2);
    }
    json Cells() { return game.Snapshot()["board"]["cells"]; }
};

TEST_P(LoadWhileSlidingTest, ALoadInEveryFrameOfASlideLeavesAPlayableBoard) {
    ASSERT_TRUE(game.catalogue().errors.empty()) << game.catalogue().errors.front();
    game.Frames(2);
    const json menuCells = Cells();
    OpenLevel();
    const json levelCells = Cells();

    // How long the slide right lasts, undisturbed.
    game.TapKey(Key::D);
    int slideFrames = 0;
    for (game.Frames(1); TaskCounter(game) > 0 && slideFrames < 100; game.Frames(1)) ++slideFrames;
    ASSERT_EQ(slideFrames, 4 * 8 - 1) << "four steps of 8 frames, the first moving in the frame of the key";

    const bool home = std::string(GetParam().button).ends_with("HomeBtn");
    for (int k = 0; k <= slideFrames + 1; ++k) {
        SCOPED_TRACE("pressed in frame " + std::to_string(k) + " of the slide");
        OpenLevel();
        game.TapKey(Key::D);
        game.Frames(1 + k);
        ASSERT_EQ(Click(game, GetParam().button), "");
        game.Frames(2);

        EXPECT_EQ(TaskCounter(game), 0);
        EXPECT_EQ(Cells(), home ? menuCells : levelCells);
        ExpectSoundGrid(game);
        game.TapKey(Key::D);
        game.Frames(1);
        EXPECT_GT(TaskCounter(game), 0) << "the new board takes input";
        WaitForRest(game);
        EXPECT_EQ(TaskCounter(game), 0);
        ExpectSoundGrid(game);
        if (home) game.Seconds(0.5);  // the settings block acts; the next round loads the level again
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, LoadWhileSlidingTest,
                         ::testing::Values(Press{"Restart", "Canvas/InGamePage/RestartBtn"}, Press{"Home", "Canvas/InGamePage/HomeBtn"}),
                         [](const ::testing::TestParamInfo<Press>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ws::play
