// The game itself on small boards drawn as text, in cases where it once went wrong: a pad sending a unit
// into a cell another unit is stepping into, a two-way pad holding a unit that has left it, and a player
// lifted away while resting on its cell, a dead player lifted, and a player lifted after a pad sent it
// away from the teleporter.
#include <gtest/gtest.h>

#include <bit>

#include "platform/headless/ScriptedInput.h"
#include "solver/GameBoard.h"
#include "solver/Picture.h"

namespace ws::solver {
namespace {

Swipe Key(char k) {
    Swipe swipe{};
    EXPECT_TRUE(SwipeOfKey(k, swipe)) << k;
    return swipe;
}

// Every live unit rests on a cell that reads 2 and holds that unit, and no two share a cell.
void ExpectSoundGrid(test::GameBoard& game) {
    LevelInfo& info = game.info();
    for (const auto& unit : info.MovingUnitTileMap->children()) {
        if (!unit->activeSelf()) continue;
        const Vec2Int c = info.grid->GetXY(unit->position());
        EXPECT_EQ(info.grid->GetValue(c.x, c.y), CellUnit) << unit->name();
        EXPECT_EQ(info.grid->GetPiece(c.x, c.y), unit.get()) << unit->name();
    }
}

// Pad a sends to c. The player enters a as the other unit steps into c's cell: the end point is taken,
// so the player crosses a and both slide on to the right edge.
TEST(GameCases, APadDoesNotSendAUnitIntoACellAnotherUnitIsSteppingInto) {
    for (const float cell : {1.0f, 0.5f, 10.0f}) {
        SCOPED_TRACE("cell size " + std::to_string(cell));
        content::LevelData level = test::Picture({"Pa..", ".uc."});
        test::Link(level, 'a', 'c');
        level.cellSize = cell;
        const Board board = test::BoardOf(level);
        test::GameBoard game(level, board);
        ASSERT_TRUE(game.Swipe(Swipe::Right, 10.0)) << "the board never came to rest";
        const State s = game.Read();
        EXPECT_EQ(s.unit[0], board.Cell(3, 1));
        EXPECT_EQ(s.unit[1], board.Cell(3, 0));
        EXPECT_EQ(GetInput::GetTaskRunningValue.Ask(), std::optional<int>(0));
        ExpectSoundGrid(game);
        // The rules agree.
        Rules rules(board);
        const Outcome o = rules.Apply(rules.Start().state, Swipe::Right);
        EXPECT_EQ(o.result, Result::Rest);
        EXPECT_EQ(o.state.unit, s.unit);
    }
}

// A two-way pair a <-> c. Down: onto a, out at c and down to the bottom. Up: onto c, out at a and up
// off it. Down again: a sends the player to c once more, whatever the cell size.
TEST(GameCases, ATwoWayPadLetsGoOfAUnitThatLeftIt) {
    for (const float cell : {0.5f, 1.0f, 1.25f, 2.0f, 10.0f}) {
        SCOPED_TRACE("cell size " + std::to_string(cell));
        content::LevelData level = test::Picture({"P#c", "a#.", "#.."});
        test::Link(level, 'a', 'c');
        test::Link(level, 'c', 'a');
        level.cellSize = cell;
        const Board board = test::BoardOf(level);
        test::GameBoard game(level, board);
        const std::pair<char, Vec2Int> route[] = {{'S', {2, 0}}, {'W', {0, 2}}, {'S', {2, 0}}};
        for (const auto& [key, at] : route) {
            ASSERT_TRUE(game.Swipe(Key(key), 10.0)) << key;
            EXPECT_EQ(game.Read().unit[0], board.Cell(at.x, at.y)) << "after " << key;
            ExpectSoundGrid(game);
        }
    }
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
    const Board board = test::BoardOf(level);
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

// On boards with pads, a unit may still be growing back from its jump when the board comes to rest. The
// next key, whether it comes at once or up to 20 frames later, gives the outcome the rules give.
TEST(GameCases, TheNextKeyAnyFramesAfterRestGivesOneOutcome) {
    struct Case {
        std::vector<std::string> picture;
        const char* links;  // pairs: from, to
        const char* route;
        float cell;
    };
    const Case cases[] = {
        {{"P#c", "a#.", "#.."}, "acca", "SWSW", 1.0f},
        {{"P#c", "a#.", "#.."}, "acca", "SWSW", 0.5f},
        {{"Pa..", "..c.", "u..."}, "acca", "DADSW", 1.0f},
        {{"u.a.", "P.s.", "..c.", "w..."}, "ac", "DSAWDS", 1.0f},
        {{".ub.", "a..c", "P..T"}, "acca", "DSWD", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("route ") + c.route + " at cell size " + std::to_string(c.cell));
        content::LevelData level = test::Picture(c.picture);
        for (const char* l = c.links; l[0] && l[1]; l += 2) test::Link(level, l[0], l[1]);
        test::WireWalls(level);
        level.cellSize = c.cell;
        const Board board = test::BoardOf(level);
        for (int delay = 0; delay <= 20; ++delay) {
            SCOPED_TRACE("each key " + std::to_string(delay) + " frames after rest");
            test::GameBoard game(level, board);
            Rules rules(board);
            Outcome model = rules.Start();
            for (const char* k = c.route; *k && model.result == Result::Rest; ++k) {
                model = rules.Apply(model.state, Key(*k));
                ASSERT_NE(model.result, Result::Endless);
                const bool rested = game.Swipe(Key(*k), 10.0, delay);
                EXPECT_EQ(game.PlayerLifted(), model.result == Result::Won) << "after " << *k;
                if (model.result != Result::Rest) break;
                ASSERT_TRUE(rested) << "after " << *k;
                const State s = game.Read();
                EXPECT_EQ(s.unit, model.state.unit) << "after " << *k;
                EXPECT_EQ(s.stars, model.state.stars) << "after " << *k;
                EXPECT_EQ(s.walls, model.state.walls) << "after " << *k;
                EXPECT_EQ(game.Charges(), std::popcount(model.state.batteries)) << "after " << *k;
            }
        }
    }
}

// A slide that loops never rests: every other key is dropped, but X restarts the board.
TEST(GameCases, XRestartsABoardThatLoops) {
    const content::LevelData level = test::EndlessRing();
    const Board board = test::BoardOf(level);
    test::GameBoard game(level, board);
    int restarts = 0;
    const HandlerKey key{&restarts, nullptr};
    GetInput::ResetLevel.Add(key, [&] { ++restarts; });
    auto& keys = static_cast<ScriptedInput&>(game.engine().inputSource());
    EXPECT_FALSE(game.Swipe(Swipe::Right, 3.0)) << "the board came to rest";
    keys.TapKey(Key::W);
    game.engine().Advance(2);
    EXPECT_EQ(restarts, 0);
    keys.TapKey(Key::X);
    game.engine().Advance(2);
    EXPECT_EQ(restarts, 1) << "X did not restart the looping board";
    GetInput::ResetLevel.Remove(key);
}

content::Piece Extra(content::PieceKind kind, Vec2Int cell, int id) {
    content::Piece p;
    p.id = id;
    p.kind = kind;
    p.cell = cell;
    p.layer = kind == content::PieceKind::Teleporter ? "Exit" : "Walls";
    return p;
}

// The player rests on the uncharged teleporter, on the cell of a sunk wall. On D one unit slides onto the
// switch, which raises the wall under the player and kills it, and in the same pass the other takes the
// battery: the dead player is not lifted and the level is not complete; the wall stands.
TEST(GameCases, ADeadPlayerIsNeverLifted) {
    content::LevelData level = test::Picture({"...P", "us..", "ub.."});
    level.pieces.push_back(Extra(content::PieceKind::Teleporter, {3, 2}, 100));
    level.pieces.push_back(Extra(content::PieceKind::Wall, {3, 2}, 101));
    test::WireWalls(level);
    const Board board = test::BoardOf(level);
    test::GameBoard game(level, board);
    game.Swipe(Swipe::Right, 5.0);
    game.engine().AdvanceSeconds(4.0);  // past the end of any lift
    EXPECT_EQ(game.Lifts(), 0) << "a dead player was lifted";
    const State s = game.Read();
    EXPECT_EQ(s.unit[board.player], kNoCell) << "the player died";
    EXPECT_EQ(game.Charges(), 1);
    LevelInfo& info = game.info();
    EXPECT_EQ(info.grid->GetValue(3, 2), CellEmpty) << "the helper left the switch: the wall sank again";
    Rules rules(board);
    EXPECT_EQ(rules.Apply(rules.Start().state, Swipe::Right).result, Result::Lost);
}

// The player rests on the uncharged teleporter. On S it steps onto pad a, which sends it to c, as the
// other unit takes the battery in the same pass: the player no longer stands on the teleporter, so it is
// not lifted; it slides on down from c.
TEST(GameCases, APlayerSentAwayByAPadNoLongerStandsOnTheTeleporter) {
    for (const float cell : {1.0f, 0.5f, 10.0f}) {
        SCOPED_TRACE("cell size " + std::to_string(cell));
        content::LevelData level = test::Picture({"P.u..", "a.b.c", ".....", "....."});
        level.pieces.push_back(Extra(content::PieceKind::Teleporter, {0, 3}, 100));
        test::Link(level, 'a', 'c');
        test::Link(level, 'c', 'a');
        level.cellSize = cell;
        const Board board = test::BoardOf(level);
        test::GameBoard game(level, board);
        ASSERT_TRUE(game.Swipe(Swipe::Down, 10.0));
        game.engine().AdvanceSeconds(4.0);
        EXPECT_EQ(game.Lifts(), 0) << "the player was lifted after a pad sent it away";
        const State s = game.Read();
        EXPECT_EQ(s.unit[board.player], board.Cell(4, 0));
        EXPECT_EQ(game.Charges(), 1);
        ExpectSoundGrid(game);
        Rules rules(board);
        const Outcome o = rules.Apply(rules.Start().state, Swipe::Down);
        EXPECT_EQ(o.result, Result::Rest);
        EXPECT_EQ(o.state.unit, s.unit);
    }
}

}  // namespace
}  // namespace ws::solver
