/*
 * Turns a level's pieces into the flat, index-based board the solver runs on, and maps swipes to
 * route letters and back. Walls are laid before anything else, because an obstacle sharing a
 * wall's cell must set that cell's bit instead of blocking it for good. Switches then get their
 * wall actions, and one pass in file order fills the units, teleporters, pads and a trigger list
 * per cell. The lists are flattened last, once the limits hold; a refused level leaves the board
 * partly filled.
 */
#include "solver/Board.h"

#include <algorithm>
#include <map>

namespace ws::solver {

using content::Piece;
using content::PieceKind;

char KeyOf(Swipe swipe) {
    switch (swipe) {
        case Swipe::Up: return 'W';
        case Swipe::Down: return 'S';
        case Swipe::Left: return 'A';
        case Swipe::Right: return 'D';
    }
    return '?';
}

// Takes either case; `swipe` keeps its old value when the key is not one of the four letters.
bool SwipeOfKey(char key, Swipe& swipe) {
    switch (key) {
        case 'W': case 'w': swipe = Swipe::Up; return true;
        case 'S': case 's': swipe = Swipe::Down; return true;
        case 'A': case 'a': swipe = Swipe::Left; return true;
        case 'D': case 'd': swipe = Swipe::Right; return true;
        default: return false;
    }
}

namespace {

bool Inside(const Board& b, Vec2Int c) { return c.x >= 0 && c.x < b.width && c.y >= 0 && c.y < b.height; }

bool TooMany(const char* what, std::size_t count, int limit, std::string& error) {
    if (count <= static_cast<std::size_t>(limit)) return false;
    error = "has " + std::to_string(count) + " " + what + "; the solver takes at most " + std::to_string(limit);
    return true;
}

// Walls and the cells they drive: every cell a wall stands on gets a bit, raised at the start when the
// board starts it blocked.
void LayWalls(const content::LevelData& level, Board& b) {
    // A bit is numbered by the first wall met on its cell. Further walls there share it, so one
    // cell never takes two bits.
    for (const Piece& p : level.pieces) {
        if (p.kind != PieceKind::Wall || !Inside(b, p.cell)) continue;
        const int cell = b.Cell(p.cell.x, p.cell.y);
        if (b.wallBit[cell] >= 0) continue;
        b.wallBit[cell] = static_cast<int8_t>(b.wallCells.size());
        b.wallCells.push_back(static_cast<uint16_t>(cell));
    }
    // Needs the finished bits of the loop above. The test is on the layer, not the kind, so a wall
    // piece that itself lies on the obstacle layer starts raised.
    for (const Piece& p : level.pieces) {
        if (p.layer != content::kObstacleLayer || !Inside(b, p.cell)) continue;
        const int cell = b.Cell(p.cell.x, p.cell.y);
        if (b.wallBit[cell] >= 0) b.wallsRaised |= uint64_t{1} << b.wallBit[cell];
        else b.blocked[cell] = 1;
    }
}

void LaySwitches(const content::LevelData& level, Board& b, const std::map<int, int>& switchIndex) {
    b.switches.resize(switchIndex.size());
    for (const Piece& p : level.pieces) {
        auto it = switchIndex.find(p.mySwitch);
        if (p.kind != PieceKind::Wall || it == switchIndex.end() || !Inside(b, p.cell)) continue;
        const auto cell = static_cast<uint16_t>(b.Cell(p.cell.x, p.cell.y));
        // Any name other than "MoveUpSpike" counts as sinking the wall.
        const auto add = [cell](std::vector<WallAction>& list, const std::vector<std::string>& names) {
            for (const std::string& name : names) list.push_back({cell, name == "MoveUpSpike"});
        };
        add(b.switches[it->second].on, p.turnOn);
        add(b.switches[it->second].off, p.turnOff);
    }
}

}  // namespace

bool MakeBoard(const content::LevelData& level, Board& b, std::string& error) {
    b = Board{};
    b.name = level.name;
    b.width = level.width;
    b.height = level.height;
    // Cell indices are kept in 16 bits and kNoCell is reserved for dead units, so a board of 255
    // by 257, which makes 65535 cells, is refused.
    if (b.cells() >= kNoCell) {
        error = "has " + std::to_string(b.cells()) + " cells; the solver takes boards of fewer than " + std::to_string(kNoCell);
        return false;
    }
    b.blocked.assign(b.cells(), 0);
    b.wallBit.assign(b.cells(), -1);
    LayWalls(level, b);
    if (TooMany("wall cells", b.wallCells.size(), kMaxWallCells, error)) return false;

    std::map<int, int> switchIndex, padIndex;
    std::map<std::string, int> layerSize;
    // The layers must be counted over the whole file before the main loop, since a teleporter may
    // come ahead of pieces on its layer. A repeated switch id keeps its first number.
    for (const Piece& p : level.pieces) {
        ++layerSize[p.layer];
        if (p.kind == PieceKind::Switch) switchIndex.emplace(p.id, static_cast<int>(switchIndex.size()));
        if (p.kind == PieceKind::Transporter) padIndex.emplace(p.id, static_cast<int>(padIndex.size()));
    }
    LaySwitches(level, b, switchIndex);

    std::vector<std::vector<Trigger>> at(b.cells());
    std::map<int, const Piece*> byId;
    for (const Piece& p : level.pieces) byId[p.id] = &p;
    for (std::size_t order = 0; order < level.pieces.size(); ++order) {
        const Piece& p = level.pieces[order];
        const bool inside = Inside(b, p.cell);
        const int cell = inside ? b.Cell(p.cell.x, p.cell.y) : -1;
        const int o = static_cast<int>(order);
        // A piece off the board leaves no trigger but still uses up its number, so a star out
        // there counts in `b.stars`.
        const auto place = [&](TriggerKind kind, int index) {
            if (inside) at[cell].push_back({kind, static_cast<uint8_t>(index), o});
        };
        switch (p.kind) {
            case PieceKind::Unit:
                if (!inside) break;  // the board never sees it, so it never moves
                if (p.isMainPlayer) b.player = static_cast<int>(b.units.size());
                b.units.push_back({o, p.up, p.down, p.left, p.right, p.isMainPlayer});
                b.unitStart.push_back(static_cast<uint16_t>(cell));
                break;
            case PieceKind::Star: place(TriggerKind::Star, b.stars++); break;
            case PieceKind::Battery: place(TriggerKind::Battery, b.batteries++); break;
            case PieceKind::Switch: place(TriggerKind::Switch, switchIndex.at(p.id)); break;
            case PieceKind::Teleporter:
                place(TriggerKind::Teleporter, static_cast<int>(b.teleporters.size()));
                // The layer's count includes the teleporter itself, hence the minus one: with
                // three batteries beside it, 4 - 1 = 3 charges.
                b.teleporters.push_back({static_cast<uint16_t>(inside ? cell : 0), layerSize[p.layer] - 1});
                if (!inside) b.teleporters.back().required = 1 << 30;  // off the board: never reached
                break;
            case PieceKind::Transporter: {
                int end = -1;
                // A pad that names itself, a piece of another kind or a pad off the board gets no
                // end, which is -1.
                if (auto it = byId.find(p.endPoint); it != byId.end() && it->second != &p && it->second->kind == PieceKind::Transporter &&
                                                      Inside(b, it->second->cell))
                    end = b.Cell(it->second->cell.x, it->second->cell.y);
                place(TriggerKind::Pad, padIndex.at(p.id));
                b.pads.push_back({end});
                break;
            }
            default: break;
        }
    }
    if (b.player < 0) {
        error = "has no player's unit on the board";
        return false;
    }
    if (TooMany("units", b.units.size(), kMaxUnits, error) || TooMany("stars", static_cast<std::size_t>(b.stars), kMaxStars, error) ||
        TooMany("batteries", static_cast<std::size_t>(b.batteries), kMaxBatteries, error) ||
        TooMany("teleporters", b.teleporters.size(), 8, error) || TooMany("switches", b.switches.size(), 255, error) ||
        TooMany("transporters", b.pads.size(), 255, error))
        return false;
    // Cell c owns the triggers from triggerBegin[c] up to triggerBegin[c + 1]. Cells holding 2, 0
    // and 1 triggers give 0, 2, 2, 3; the closing entry lets the last cell be read like the
    // others.
    b.triggerBegin.reserve(b.cells() + 1);
    for (auto& list : at) {
        b.triggerBegin.push_back(static_cast<uint32_t>(b.triggers.size()));
        b.triggers.insert(b.triggers.end(), list.begin(), list.end());
    }
    b.triggerBegin.push_back(static_cast<uint32_t>(b.triggers.size()));
    return true;
}

}  // namespace ws::solver
