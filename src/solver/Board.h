// A level as the solver sees it: the fixed layout of a board (blocked cells, the units and their direction
// flags, the trigger pieces on each cell, what each switch does to its walls) and where every swipe starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/LevelPieces.h"

namespace ws::solver {

// The four swipes, in the order the search tries them.
enum class Swipe : uint8_t { Up, Down, Left, Right };
inline constexpr Swipe kSwipes[] = {Swipe::Up, Swipe::Down, Swipe::Left, Swipe::Right};

// W, A, S and D: the keys of a route.
char KeyOf(Swipe swipe);
bool SwipeOfKey(char key, Swipe& swipe);

inline constexpr int kMaxUnits = 16;
inline constexpr int kMaxStars = 32;
inline constexpr int kMaxBatteries = 32;
inline constexpr int kMaxWallCells = 64;
inline constexpr uint16_t kNoCell = 0xFFFF;  // a dead unit's cell

enum class TriggerKind : uint8_t { Star, Battery, Switch, Teleporter, Pad };

// A piece with a trigger volume. `order` is the piece's place in the file, which is also the order in
// which the engine made its box, and so the order in which it reports the box's entries and exits.
struct Trigger {
    TriggerKind kind;
    uint8_t index;  // the star, battery, switch, teleporter or pad of that kind
    int order;
};

struct UnitPiece {
    int order;
    bool up, down, left, right;
    bool isPlayer;
};

// One call of a wall's action list: the wall's cell becomes blocked (raised) or free (sunk).
struct WallAction {
    uint16_t cell;
    bool raise;
};

struct SwitchPiece {
    std::vector<WallAction> on, off;  // every wall following the switch, in the order they listen
};

struct TeleporterPiece {
    uint16_t cell;
    int required;  // charges needed: the batteries of its layer
};

struct PadPiece {
    int endCell;  // the end point's cell, or -1 when it lies off the board or there is none
};

struct Board {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> blocked;       // per cell: an obstacle that no wall ever moves
    std::vector<int8_t> wallBit;        // per cell: its bit in the walls mask, or -1 when no wall stands there
    std::vector<uint16_t> wallCells;    // per bit: the cell
    uint64_t wallsRaised = 0;           // at the start
    std::vector<UnitPiece> units;
    std::vector<uint16_t> unitStart;    // per unit: its cell at the start
    int player = -1;                    // the player's unit
    int stars = 0, batteries = 0;
    std::vector<SwitchPiece> switches;
    std::vector<TeleporterPiece> teleporters;
    std::vector<PadPiece> pads;
    std::vector<uint32_t> triggerBegin;  // per cell, into `triggers`; one more entry than cells
    std::vector<Trigger> triggers;       // by cell, each cell's in file order

    int cells() const { return width * height; }
    int Cell(int x, int y) const { return x * height + y; }
    int X(int cell) const { return cell / height; }
    int Y(int cell) const { return cell % height; }
};

// Reads a level into a board; false, with `error` naming what the solver cannot take, when the level is
// beyond its limits (too many units, stars, batteries or wall cells) or has no player.
bool MakeBoard(const content::LevelData& level, Board& board, std::string& error);

}  // namespace ws::solver
