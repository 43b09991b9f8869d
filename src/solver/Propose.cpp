/*
 * Fills a board of the given size with a random choice of pieces, as many of the requested set as
 * fit. Cells are dealt from one shuffled stock, so the order in which kinds are added decides
 * which go short on a small board: obstacles first, walls last. Pads and switches come before the
 * walls because walls link to switches and may share a cell with other pieces. The result is only
 * a proposal, and nothing here checks that it can be completed.
 */
#include "solver/Propose.h"

#include <algorithm>
#include <vector>

namespace ws::solver {

using content::Piece;
using content::PieceKind;

namespace {

// Pairs of pads, and the walls of each switch, share a colour of their own.
Color PaletteColour(int i) {
    static const Color kPalette[] = {{0.95f, 0.35f, 0.35f, 1}, {0.35f, 0.75f, 0.95f, 1}, {0.95f, 0.8f, 0.3f, 1},
                                     {0.6f, 0.9f, 0.4f, 1},    {0.85f, 0.5f, 0.95f, 1}, {0.95f, 0.6f, 0.3f, 1}};
    return kPalette[i % 6];
}

// Deals out the board's cells in random order, each at most once, and flips coins from the same
// generator. It keeps a reference, so the generator must outlive it, and adding or moving a call
// changes the boards that follow from a seed.
class Layout {
public:
    Layout(int width, int height, std::mt19937_64& random) : random_(random) {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) free_.push_back({x, y});
        std::shuffle(free_.begin(), free_.end(), random_);
    }
    bool empty() const { return free_.empty(); }
    // The stock must not be empty; callers test empty() first.
    Vec2Int Take() {
        const Vec2Int c = free_.back();
        free_.pop_back();
        return c;
    }
    bool Coin(double p) { return std::bernoulli_distribution(p)(random_); }

private:
    std::mt19937_64& random_;
    std::vector<Vec2Int> free_;
};

}  // namespace

content::LevelData ProposeBoard(int width, int height, const PieceSet& set, std::mt19937_64& random) {
    content::LevelData level;
    level.name = "proposed";
    level.width = width;
    level.height = height;
    level.cellSize = 1.0f;
    level.layers = {content::kObstacleLayer, content::kUnitLayer, content::kStarLayer, "Exit", "Pads", "Switches", "Walls"};
    Layout cells(width, height, random);
    int nextId = 1;
    // Returns null when no cell is free. The pointer goes into level.pieces and holds only until
    // the next piece is added, while placedLater leaves the cell for the caller to set.
    const auto add = [&](PieceKind kind, const char* layer, bool placedLater = false) -> Piece* {
        if (cells.empty() && !placedLater) return nullptr;
        Piece p;
        p.id = nextId++;
        p.kind = kind;
        p.layer = layer;
        if (!placedLater) p.cell = cells.Take();
        level.pieces.push_back(p);
        return &level.pieces.back();
    };
    for (int i = 0; i < set.obstacles; ++i) add(PieceKind::Obstacle, content::kObstacleLayer);
    // There is at least one unit asked for, and the first is the player.
    for (int i = 0; i < std::max(1, set.units); ++i) {
        Piece* u = add(PieceKind::Unit, content::kUnitLayer);
        if (!u) break;
        u->isMainPlayer = i == 0;
        u->name = i == 0 ? "Player" : "";
        if (set.directionFlags && i > 0 && cells.Coin(0.5)) {
            // Each direction has its own coin, so a helper may end up with all four on or with
            // none.
            u->up = cells.Coin(0.5), u->down = cells.Coin(0.5), u->left = cells.Coin(0.5), u->right = cells.Coin(0.5);
        }
    }
    for (int i = 0; i < set.stars; ++i) add(PieceKind::Star, content::kStarLayer);
    // Batteries are added only once a teleporter has found a cell.
    if (set.batteries > 0 && add(PieceKind::Teleporter, "Exit"))
        for (int i = 0; i < set.batteries; ++i) add(PieceKind::Battery, "Exit");
    for (int i = 0; i < set.padPairs; ++i) {
        Piece* a = add(PieceKind::Transporter, "Pads");
        if (!a) break;
        a->color = PaletteColour(i);
        a->takeMyColor = true;
        // Adding the second pad may move the vector's storage and leave a dangling, so its id is
        // copied now and the pad is later reached by its place from the end.
        const int aId = a->id;
        Piece* b = add(PieceKind::Transporter, "Pads");
        if (!b) {
            // A pad without a partner is taken out again.
            level.pieces.pop_back();
            break;
        }
        b->endPoint = set.twoWayPads ? aId : 0;
        b->color = PaletteColour(i);
        level.pieces[level.pieces.size() - 2].endPoint = b->id;
        if (!set.twoWayPads) {  // the arrival pad sends to an anchor off the board, which never takes a unit
            Piece anchor;
            anchor.id = nextId++;
            anchor.kind = PieceKind::Transporter;
            anchor.layer = "Pads";
            anchor.cell = {-1, -1};
            anchor.endPoint = b->id;
            anchor.color = PaletteColour(i);
            level.pieces.push_back(anchor);
            // The anchor is now last, so the second from the end is the arrival pad. With ids 5, 6
            // and 7 the links run 5 to 6, 6 to 7 and 7 to 6.
            level.pieces[level.pieces.size() - 2].endPoint = anchor.id;
        }
    }
    std::vector<int> switches;
    for (int i = 0; i < set.switches; ++i)
        if (Piece* s = add(PieceKind::Switch, "Switches")) {
            // Starting three colours along keeps the first three switches apart from the first
            // three pad pairs; the fourth switch wraps round to the first colour.
            s->color = PaletteColour(i + 3);
            switches.push_back(s->id);
        }
    std::vector<Vec2Int> pieceCells;  // cells of the pieces with a trigger, free of walls so far
    for (const Piece& p : level.pieces)
        if (p.kind != PieceKind::Obstacle && p.kind != PieceKind::Unit && p.cell.x >= 0) pieceCells.push_back(p.cell);
    for (int i = 0; i < set.walls && !switches.empty(); ++i) {
        const bool raised = cells.Coin(0.5);
        const bool onPiece = set.wallsOnPieces && !pieceCells.empty() && cells.Coin(0.5);
        // A wall on a piece needs no free cell, so a full board stops the loop only when a wall
        // needs one of its own.
        if (!onPiece && cells.empty()) break;
        Piece* w = add(PieceKind::Wall, raised ? content::kObstacleLayer : "Walls", onPiece);
        if (onPiece) {
            // Each shared cell is used up once taken, so no two walls land on the same piece.
            w->cell = pieceCells.back();
            pieceCells.pop_back();
        }
        w->spikesUp = raised;
        // Walls are shared out in turn: with two switches, walls 0, 1 and 2 go to the first, the
        // second and the first.
        w->mySwitch = switches[static_cast<std::size_t>(i) % switches.size()];
        w->turnOn = {raised ? "MoveDownSpike" : "MoveUpSpike"};
        w->turnOff = {raised ? "MoveUpSpike" : "MoveDownSpike"};
    }
    // In the order a level file holds them, layer by layer: the order the game makes them in.
    const auto layerOf = [&](const Piece& p) { return std::find(level.layers.begin(), level.layers.end(), p.layer) - level.layers.begin(); };
    // A stable sort keeps the order of creation within a layer. Pieces refer to each other by id
    // and not by place, so pad and switch links survive the move.
    std::stable_sort(level.pieces.begin(), level.pieces.end(), [&](const Piece& a, const Piece& b) { return layerOf(a) < layerOf(b); });
    return level;
}

}  // namespace ws::solver
