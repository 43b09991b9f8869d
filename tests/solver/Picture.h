// Small boards drawn as text for the solver's tests: the top line is the board's highest row.
//   .  free        #  obstacle     P  the player's unit   u  another unit    *  star
//   T  teleporter  b  battery      a, c, e, f  pads (linked by the test)   s  switch   w  a sunk wall, W a raised one
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/LevelPieces.h"
#include "solver/Board.h"

namespace ws::test {

inline content::LevelData Picture(const std::vector<std::string>& rows) {
    content::LevelData level;
    level.name = "picture";
    level.height = static_cast<int>(rows.size());
    level.width = static_cast<int>(rows.front().size());
    level.cellSize = 1.0f;
    level.layers = {"Obstacles", "Units", "Stars", "Exit", "Pads", "Switches", "Walls"};
    int id = 1;
    for (int row = 0; row < level.height; ++row) {
        for (int x = 0; x < level.width; ++x) {
            const char c = rows[row][x];
            if (c == '.') continue;
            content::Piece p;
            p.id = id++;
            p.cell = {x, level.height - 1 - row};
            switch (c) {
                case '#': p.kind = content::PieceKind::Obstacle, p.layer = "Obstacles"; break;
                case 'P': case 'u': p.kind = content::PieceKind::Unit, p.layer = "Units", p.isMainPlayer = c == 'P'; break;
                case '*': p.kind = content::PieceKind::Star, p.layer = "Stars"; break;
                case 'T': p.kind = content::PieceKind::Teleporter, p.layer = "Exit"; break;
                case 'b': p.kind = content::PieceKind::Battery, p.layer = "Exit"; break;
                case 'a': case 'c': case 'e': case 'f': p.kind = content::PieceKind::Transporter, p.layer = "Pads", p.name = std::string(1, c); break;
                case 's': p.kind = content::PieceKind::Switch, p.layer = "Switches"; break;
                case 'w': case 'W':
                    p.kind = content::PieceKind::Wall, p.layer = c == 'W' ? "Obstacles" : "Walls", p.spikesUp = c == 'W';
                    break;
                default: continue;
            }
            level.pieces.push_back(p);
        }
    }
    return level;
}

// Points every pad named `from` at the first pad named `to`.
inline void Link(content::LevelData& level, char from, char to) {
    int target = 0;
    for (const auto& p : level.pieces)
        if (p.kind == content::PieceKind::Transporter && p.name == std::string(1, to)) target = p.id;
    for (auto& p : level.pieces)
        if (p.kind == content::PieceKind::Transporter && p.name == std::string(1, from)) p.endPoint = target;
}

// Makes every pad named `from` a one-way arrival: it sends to an anchor off the board, which never takes a unit.
inline void LinkOffBoard(content::LevelData& level, char from) {
    content::Piece anchor;
    anchor.id = 1000;
    anchor.kind = content::PieceKind::Transporter;
    anchor.layer = "Pads";
    anchor.cell = {-1, -1};
    for (auto& p : level.pieces)
        if (p.kind == content::PieceKind::Transporter && p.name == std::string(1, from)) {
            p.endPoint = anchor.id;
            anchor.endPoint = p.id;
        }
    level.pieces.push_back(anchor);
}

// A one-way pad in line with its sender: right, the player crosses c, enters a, is sent back to c and
// slides on into a again, for ever.
inline content::LevelData EndlessRing() {
    content::LevelData level = Picture({"...bT", "Pc.a."});
    Link(level, 'a', 'c');
    LinkOffBoard(level, 'c');
    return level;
}

// Every wall follows the first switch: raised while a unit is on it (or sunk, for walls that start raised).
inline void WireWalls(content::LevelData& level) {
    int sw = 0;
    for (const auto& p : level.pieces)
        if (p.kind == content::PieceKind::Switch && !sw) sw = p.id;
    for (auto& p : level.pieces) {
        if (p.kind != content::PieceKind::Wall) continue;
        p.mySwitch = sw;
        p.turnOn = {p.spikesUp ? "MoveDownSpike" : "MoveUpSpike"};
        p.turnOff = {p.spikesUp ? "MoveUpSpike" : "MoveDownSpike"};
    }
}

// The solver's board of a picture; a picture the solver refuses fails the test that drew it.
inline solver::Board BoardOf(const content::LevelData& level) {
    solver::Board board;
    std::string error;
    EXPECT_TRUE(solver::MakeBoard(level, board, error)) << error;
    return board;
}

}  // namespace ws::test
