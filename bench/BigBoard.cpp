/*
 * Builds the benchmarks' level in memory, adding obstacles, units and stars in turn and numbering
 * them from one running id.
 */
#include "BigBoard.h"

namespace ws::bench {

content::LevelData BigBoard() {
    using content::Piece;
    using content::PieceKind;
    content::LevelData level;
    level.name = "big-board";
    level.width = kBigBoardSide;
    level.height = kBigBoardSide;
    level.layers = {content::kObstacleLayer, content::kUnitLayer, content::kStarLayer};
    int nextId = 1;
    // The returned reference points into `level.pieces`, so use it before the next add, which may
    // reallocate the vector.
    const auto add = [&](PieceKind kind, const char* layer, int x, int y) -> Piece& {
        Piece p;
        p.id = nextId++;
        p.kind = kind;
        p.layer = layer;
        p.cell = {x, y};
        level.pieces.push_back(p);
        return level.pieces.back();
    };
    for (int y = 1; y < kBigBoardSide; y += 2)
        for (int x = 0; x < kBigBoardSide; x += 4) add(PieceKind::Obstacle, content::kObstacleLayer, x, y);  // 16 a row
    for (int y = 0; y < kBigBoardSide; y += 2) {
        for (int x = 0; x < kBigBoardSide / 2; ++x) {
            Piece& unit = add(PieceKind::Unit, content::kUnitLayer, x, y);
            if (x == 0 && y == 0) {
                unit.isMainPlayer = true;
                unit.name = "Player";
            }
        }
    }
    // Stars stand in columns 2, 18, 34 and 50, never a multiple of 4, so none shares a cell with
    // the obstacles of these odd rows.
    for (int y = 1; y < kBigBoardSide; y += 2)
        for (int x = 2; x < kBigBoardSide; x += 16) add(PieceKind::Star, content::kStarLayer, x, y);  // 4 a row
    return level;
}

}  // namespace ws::bench
