// The game itself on small boards drawn as text, in cases where it once went wrong: a player lifted away
// while resting on its cell.
#include <gtest/gtest.h>

#include "solver/GameBoard.h"
#include "solver/Picture.h"

namespace ws::solver {
namespace {

Board Make(const content::LevelData& level) {
    Board board;
    std::string error;
    EXPECT_TRUE(MakeBoard(level, board, error)) << error;
    return board;
}

// The player enters pad a as the other unit picks up the battery; a puts it on c, under the teleporter
// charged in that frame, and it is lifted from rest while the other unit is still stepping. It leaves
// the board's play: no cell holds it and it takes no more steps as the other unit slides on.
TEST(GameCases, APlayerLiftedFromRestTakesNoMoreSteps) {
    content::LevelData level = test::Picture({"ub..", "c...", "Pa.."});
    test::Link(level, 'a', 'c');
    test::Link(level, 'c', 'a');
    content::Piece exit;
    exit.id = 100;
    exit.kind = content::PieceKind::Teleporter;
    exit.layer = "Exit";
    exit.cell = {0, 1};
    level.pieces.push_back(exit);
    const Board board = Make(level);
    test::GameBoard game(level, board);
    ASSERT_TRUE(game.Swipe(Swipe::Right, 10.0));
    ASSERT_TRUE(game.PlayerLifted());
    LevelInfo& info = game.info();
    GameObject* player = info.MovingUnitTileMap->children()[static_cast<std::size_t>(board.player)].get();
    const Vec3 lift = info.grid->GetWorldPosition(0, 1);
    game.engine().AdvanceSeconds(3.5);
    EXPECT_EQ(player->position().x, lift.x) << "the player stepped on during its lift";
    EXPECT_EQ(player->position().z, lift.z) << "the player stepped on during its lift";
    for (int x = 0; x < info.grid->width; ++x)
        for (int y = 0; y < info.grid->height; ++y) EXPECT_NE(info.grid->GetPiece(x, y), player) << x << "," << y;
    EXPECT_EQ(info.grid->GetValue(0, 1), CellEmpty);
    EXPECT_EQ(game.Lifts(), 1) << "the level completes once";
    EXPECT_EQ(game.Read().unit[0], board.Cell(3, 2)) << "the other unit slid on to the edge";
}

}  // namespace
}  // namespace ws::solver
