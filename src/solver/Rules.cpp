#include "solver/Rules.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ws::solver {

namespace {

enum class Status : uint8_t { Resting, Moving, Dead, Lifted };

constexpr int kWatchAfter = 32;  // passes before a slide is watched for going round: longer than any plain slide

// The grid's cell values, a type of their own rather than bytes: the compiler may take a byte stored
// anywhere for a change to any field of the board, and read them all again.
enum class Ground : uint8_t { Free, Blocked, Unit };
constexpr Ground kFree = Ground::Free, kBlocked = Ground::Blocked, kUnit = Ground::Unit;

// Boards of at most 64 cells are also seen as one bit a cell, bit c for cell c: a column is a run of
// bits from the bottom, and the columns follow each other from the left.
constexpr int kMaskCells = 64;

struct Mover {
    uint8_t unit;
    uint16_t from, to;
    bool stepping;  // false once a pad or the teleporter took the unit over
};

// A list of at most N kept in place, for what a pass holds one of per unit at most.
template <typename T, std::size_t N>
class Few {
public:
    void push_back(const T& item) {
        assert(size_ < N);
        items_[size_++] = item;
    }
    void clear() { size_ = 0; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return items_[i]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

private:
    std::array<T, N> items_;
    std::size_t size_ = 0;
};

// A unit a pad sent on: the engine sees it at the end point one frame later, leaving the volumes of the
// cell it came from and of the pad.
struct Sent {
    uint8_t unit;
    uint16_t from, pad, end;
    bool operator==(const Sent&) const = default;
};

struct Event {
    int first, second;  // the engine's order of the pair: the lower box order, then the higher
    uint8_t unit;
    uint32_t trigger;
    uint16_t cell;
    bool operator<(const Event& o) const { return first != o.first ? first < o.first : second < o.second; }
    bool operator==(const Event&) const = default;
};

// All that a pass starts from. The passes are a function of it, so a slide that comes back to one it
// was in before goes round for ever.
struct PassStart {
    State s;
    std::array<Status, kMaxUnits> status{};
    std::array<std::array<uint16_t, 2>, kMaxUnits> inside{};
    std::array<bool, 8> playerInside{};
    std::vector<Ground> cells;
    std::vector<Sent> pending;
    std::vector<Event> dying;
};

}  // namespace

struct Rules::Slide {
    const Board& b;
    const int unitCount;
    std::array<int, kMaxUnits> unitOrder{};  // the units' box orders, read at every report
    std::vector<Ground> cells;
    State s;
    std::array<Status, kMaxUnits> status{};
    std::array<std::array<uint16_t, 2>, kMaxUnits> inside{};  // the cells whose volumes hold each unit
    std::array<bool, 8> playerInside{};
    bool won = false, lost = false, fault = false;
    Few<Mover, kMaxUnits> movers;
    std::vector<Sent> sent, pending;
    std::vector<Event> dying, leaving;  // the volumes units died in, told at the engine's next trigger pass
    std::vector<Event> events;
    std::array<std::vector<int32_t>, 4> next;  // per swipe, per cell: the cell a step leads to, or -1 off the board
    std::vector<int32_t> rowOrder;             // per cell: its place reading rows from the bottom, each from the left
    std::vector<int32_t> cellPlace;            // per cell: the cell itself, for sweeps by columns
    std::vector<uint64_t> marks;               // one bit per place of a resting unit, for the sweep
    std::vector<uint8_t> unitAt;               // per place: the resting unit marked there
    std::array<uint8_t, kMaxUnits> moves{};    // per unit: one bit per swipe it may step in
    std::vector<uint8_t> quiet;                // per cell: 1 when no piece there has a volume
    // On boards of at most 64 cells: the board, its top and bottom rows, and the cells with a volume.
    bool masked = false;
    std::vector<Ground> start;  // a masked board's cells before the walls and units are placed
    uint64_t startTaken = 0;
    uint64_t boardBits = 0, topRow = 0, bottomRow = 0, loud = 0;
    uint64_t taken = 0;  // the cells not free, kept with `cells`
    uint64_t sweptFrom = 0, sweptTo = 0;  // the last sweep's movers: the cells they left and stepped to
    uint64_t sweptOpen = 0;               // and the cells free once they left
    uint64_t playerFrom = 0, playerTo = 0;  // the player's among them, when it moves
    // What a step into or out of a volume may do. Entering a cell of `gentle` volumes (stars, batteries,
    // teleporters) does nothing but collect its stars once its batteries are picked up, unless the
    // player enters a teleporter; leaving one does nothing unless it holds a switch, or a teleporter the
    // player leaves.
    uint64_t gentle = 0, switchCells = 0, teleporterCells = 0;
    uint64_t starCells = 0;  // cells with a star: a glide over them collects it
    uint64_t padsOnly = 0;  // cells with no volume but pads': a unit a pad sends there hears nothing on arrival
    uint64_t lonePads = 0;  // cells whose one volume is a pad's
    std::array<int8_t, kMaskCells> padEnd{};  // on those: the pad's end point, or -1
    // What a switch does to its walls, turned on and off: the cells it moves, and those it leaves raised.
    struct WallFlip {
        uint64_t moved = 0, raised = 0;
    };
    std::vector<WallFlip> flipOn, flipOff;
    uint64_t loneSwitches = 0;     // cells whose one volume is a switch's
    uint64_t loneTeleporters = 0;  // cells with one teleporter and no switch
    std::array<uint8_t, kMaskCells> switchAt{}, teleporterAt{};  // on those: the switch, the teleporter
    std::vector<std::pair<uint64_t, uint32_t>> batteryCells;  // a gentle cell's bit and the batteries there
    std::array<uint32_t, kMaskCells> starsAt{};                // per cell: its stars
    std::array<std::array<uint64_t, kMaskCells>, 4> ahead{};  // per swipe, per cell: the cells ahead of it to the edge
    std::array<uint8_t, kMaskCells> xOf{}, yOf{};             // per cell: its column and row
    uint32_t hardBatteries = 0;                                // the batteries picked up when `hardEntry` was found
    bool hardKnown = false;
    uint64_t hardEntry = 0;                                    // the cells whose entry may do more, for now
    PassStart seen;                            // the start of an earlier pass of a long slide

    explicit Slide(const Board& board) : b(board), unitCount(static_cast<int>(board.units.size())) {
        cells.resize(b.cells());
        rowOrder.resize(b.cells());
        cellPlace.resize(b.cells());
        marks.assign((b.cells() + 63) / 64, 0);
        unitAt.assign(b.cells(), 0);
        for (int u = 0; u < unitCount; ++u) {
            const UnitPiece& p = b.units[u];
            unitOrder[u] = p.order;
            moves[u] = static_cast<uint8_t>((p.up ? 1 << static_cast<int>(Swipe::Up) : 0) | (p.down ? 1 << static_cast<int>(Swipe::Down) : 0) |
                                            (p.left ? 1 << static_cast<int>(Swipe::Left) : 0) | (p.right ? 1 << static_cast<int>(Swipe::Right) : 0));
        }
        quiet.resize(b.cells());
        for (int c = 0; c < b.cells(); ++c) quiet[c] = b.triggerBegin[c] == b.triggerBegin[c + 1];
        masked = b.cells() <= kMaskCells && b.width < kMaskCells && b.height < kMaskCells && std::endian::native == std::endian::little;
        if (masked) {
            cells.resize(kMaskCells);  // whole words to read; the cells past the board stay free and are masked off
            start.assign(kMaskCells, kFree);
            std::transform(b.blocked.begin(), b.blocked.end(), start.begin(), [](uint8_t blocked) { return blocked ? kBlocked : kFree; });
            std::copy(start.begin(), start.end(), cells.begin());
            startTaken = TakenCells();
            boardBits = b.cells() == kMaskCells ? ~uint64_t{0} : (uint64_t{1} << b.cells()) - 1;
            for (int c = 0; c < b.cells(); ++c) {
                if (b.Y(c) == b.height - 1) topRow |= uint64_t{1} << c;
                if (b.Y(c) == 0) bottomRow |= uint64_t{1} << c;
                if (!quiet[c]) loud |= uint64_t{1} << c;
                bool mild = true, pads = true;
                uint32_t batteriesHere = 0;
                int teleportersHere = 0;
                for (uint32_t i = b.triggerBegin[c]; i < b.triggerBegin[c + 1]; ++i) {
                    const Trigger& t = b.triggers[i];
                    if (t.kind == TriggerKind::Star) {
                        starsAt[c] |= uint32_t{1} << t.index;
                        starCells |= uint64_t{1} << c;
                    } else if (t.kind == TriggerKind::Battery) {
                        batteriesHere |= uint32_t{1} << t.index;
                    } else if (t.kind == TriggerKind::Teleporter) {
                        teleporterCells |= uint64_t{1} << c;
                        teleporterAt[c] = t.index;
                        ++teleportersHere;
                    } else {
                        mild = false;
                    }
                    if (t.kind == TriggerKind::Switch) switchCells |= uint64_t{1} << c;
                    pads = pads && t.kind == TriggerKind::Pad;
                }
                if (pads) padsOnly |= uint64_t{1} << c;
                if (b.triggerBegin[c + 1] - b.triggerBegin[c] == 1) {
                    const Trigger& only = b.triggers[b.triggerBegin[c]];
                    if (only.kind == TriggerKind::Pad) {
                        lonePads |= uint64_t{1} << c;
                        padEnd[c] = static_cast<int8_t>(b.pads[only.index].endCell);
                    }
                    if (only.kind == TriggerKind::Switch) {
                        loneSwitches |= uint64_t{1} << c;
                        switchAt[c] = only.index;
                    }
                }
                if (teleportersHere == 1 && !(switchCells >> c & 1)) loneTeleporters |= uint64_t{1} << c;
                if (!mild) continue;
                gentle |= uint64_t{1} << c;
                if (batteriesHere) batteryCells.push_back({uint64_t{1} << c, batteriesHere});
            }
        }
        if (masked) {
            for (int c = 0; c < b.cells(); ++c) {
                xOf[c] = static_cast<uint8_t>(b.X(c));
                yOf[c] = static_cast<uint8_t>(b.Y(c));
                for (int y = b.Y(c) + 1; y < b.height; ++y) ahead[static_cast<int>(Swipe::Up)][c] |= uint64_t{1} << b.Cell(b.X(c), y);
                for (int y = b.Y(c) - 1; y >= 0; --y) ahead[static_cast<int>(Swipe::Down)][c] |= uint64_t{1} << b.Cell(b.X(c), y);
                for (int x = b.X(c) - 1; x >= 0; --x) ahead[static_cast<int>(Swipe::Left)][c] |= uint64_t{1} << b.Cell(x, b.Y(c));
                for (int x = b.X(c) + 1; x < b.width; ++x) ahead[static_cast<int>(Swipe::Right)][c] |= uint64_t{1} << b.Cell(x, b.Y(c));
            }
            const auto flips = [](const std::vector<WallAction>& actions) {
                WallFlip f;
                for (const WallAction& a : actions) {
                    const uint64_t bit = uint64_t{1} << a.cell;
                    f.moved |= bit;
                    f.raised = a.raise ? f.raised | bit : f.raised & ~bit;
                }
                return f;
            };
            for (const SwitchPiece& sw : b.switches) {
                flipOn.push_back(flips(sw.on));
                flipOff.push_back(flips(sw.off));
            }
        }
        for (auto& n : next) n.assign(b.cells(), -1);
        for (int x = 0; x < b.width; ++x) {
            for (int y = 0; y < b.height; ++y) {
                const int c = b.Cell(x, y);
                rowOrder[c] = y * b.width + x;
                cellPlace[c] = c;
                if (y + 1 < b.height) next[static_cast<int>(Swipe::Up)][c] = b.Cell(x, y + 1);
                if (y > 0) next[static_cast<int>(Swipe::Down)][c] = b.Cell(x, y - 1);
                if (x > 0) next[static_cast<int>(Swipe::Left)][c] = b.Cell(x - 1, y);
                if (x + 1 < b.width) next[static_cast<int>(Swipe::Right)][c] = b.Cell(x + 1, y);
            }
        }
        sent.reserve(kMaxUnits);
        pending.reserve(kMaxUnits);
        dying.reserve(16);
        leaving.reserve(16);
        events.reserve(64);
        seen.cells.resize(cells.size());
        seen.pending.reserve(kMaxUnits);
        seen.dying.reserve(16);
    }

    void Remember() {
        seen.s = s;
        seen.status = status;
        seen.inside = inside;
        seen.playerInside = playerInside;
        std::copy(cells.begin(), cells.end(), seen.cells.begin());
        seen.pending.assign(pending.begin(), pending.end());
        seen.dying.assign(dying.begin(), dying.end());
    }

    bool Repeats() const {
        return s == seen.s && status == seen.status && inside == seen.inside && playerInside == seen.playerInside && cells == seen.cells &&
               pending == seen.pending && dying == seen.dying;
    }

    void Begin(const State& state) {
        s = state;
        won = lost = fault = false;
        movers.clear();
        sent.clear();
        pending.clear();
        dying.clear();
        if (masked) {
            Ground* grid = cells.data();
            std::memcpy(grid, start.data(), kMaskCells);
            uint64_t mask = startTaken;
            for (std::size_t i = 0; i < b.wallCells.size(); ++i) {
                const int c = b.wallCells[i];
                const uint64_t raised = (s.walls >> i) & 1;
                grid[c] = raised ? kBlocked : kFree;
                mask = (mask & ~(uint64_t{1} << c)) | raised << c;
            }
            for (int u = 0; u < unitCount; ++u) {
                const uint16_t c = s.unit[u];
                status[u] = c == kNoCell ? Status::Dead : Status::Resting;
                inside[u] = {c, kNoCell};
                if (c == kNoCell) continue;
                grid[c] = kUnit;
                mask |= uint64_t{1} << c;
            }
            taken = mask;
        } else {
            std::transform(b.blocked.begin(), b.blocked.end(), cells.begin(), [](uint8_t blocked) { return blocked ? kBlocked : kFree; });
            for (std::size_t i = 0; i < b.wallCells.size(); ++i) cells[b.wallCells[i]] = (s.walls >> i) & 1 ? kBlocked : kFree;
            for (int u = 0; u < unitCount; ++u) {
                const uint16_t c = s.unit[u];
                status[u] = c == kNoCell ? Status::Dead : Status::Resting;
                inside[u] = {c, kNoCell};
                if (c != kNoCell) cells[c] = kUnit;
            }
        }
        const uint16_t player = s.unit[b.player];
        for (std::size_t t = 0; t < b.teleporters.size(); ++t) playerInside[t] = player != kNoCell && player == b.teleporters[t].cell;
    }

    // Every change of a cell goes through here, so that the mask of a masked board stays true.
    void Put(int c, Ground value) {
        cells[c] = value;
        if (masked) {
            const uint64_t bit = uint64_t{1} << c;
            taken = value == kFree ? taken & ~bit : taken | bit;
        }
    }

    State Finish() {
        State out = s;
        out.walls = 0;
        for (std::size_t i = 0; i < b.wallCells.size(); ++i)
            if (cells[b.wallCells[i]] == kBlocked) out.walls |= uint64_t{1} << i;
        return out;
    }

    int UnitOrder(int u) const { return unitOrder[u]; }

    int RestingUnitAt(uint16_t cell) const {
        for (int u = 0; u < unitCount; ++u)
            if ((status[u] == Status::Resting || status[u] == Status::Lifted) && s.unit[u] == cell) return static_cast<int>(u);
        return -1;
    }

    // --- what the pieces do ---

    bool Charged(std::size_t t) const {
        const int charges = std::popcount(s.batteries);
        return charges > 0 && charges >= b.teleporters[t].required;
    }

    void Lift() {
        if (won || status[b.player] == Status::Dead) return;  // a dead player is never lifted
        won = true;
        const auto p = static_cast<uint8_t>(b.player);
        for (Mover& m : movers)
            if (m.unit == p) m.stepping = false;  // the lift takes the unit out of its step
        status[p] = Status::Lifted;
    }

    void Kill(int u) {
        if (status[u] == Status::Dead) return;
        const bool lifted = status[u] == Status::Lifted;
        status[u] = Status::Dead;
        s.unit[u] = kNoCell;
        if (u == b.player && !lifted && !won) lost = true;
        // A unit that dies leaves every volume it was in, as the engine's next trigger pass tells.
        Collect(dying, static_cast<uint8_t>(u), inside[u][0]);
        Collect(dying, static_cast<uint8_t>(u), inside[u][1]);
        inside[u] = {kNoCell, kNoCell};
    }

    void SetWall(WallAction a) {
        if (cells[a.cell] == kUnit) {
            if (const int u = RestingUnitAt(a.cell); u >= 0) Kill(u);
        }
        Put(a.cell, a.raise ? kBlocked : kFree);
    }

    void Transport(uint8_t u, uint16_t padCell, int end) {
        for (Mover& m : movers) {
            if (m.unit != u) continue;
            m.stepping = false;
            sent.push_back({u, m.from, padCell, static_cast<uint16_t>(end)});
        }
        if (status[u] == Status::Resting && s.unit[u] == padCell) {  // it stood on the pad from the start
            Put(padCell, kFree);
            sent.push_back({u, padCell, padCell, static_cast<uint16_t>(end)});
        }
        status[u] = Status::Resting;
        s.unit[u] = static_cast<uint16_t>(end);
        Put(end, kUnit);
        // Sent away, the player stands on no teleporter any more, though its exit is told only later.
        if (u == b.player) playerInside.fill(false);
    }

    void Enter(uint8_t u, const Trigger& t, uint16_t cell) {
        switch (t.kind) {
            case TriggerKind::Star: s.stars |= uint32_t{1} << t.index; break;
            case TriggerKind::Battery: {
                const uint32_t bit = uint32_t{1} << t.index;
                if (s.batteries & bit) break;
                s.batteries |= bit;
                for (std::size_t i = 0; i < b.teleporters.size(); ++i)
                    if (Charged(i) && playerInside[i]) Lift();
                break;
            }
            case TriggerKind::Switch:
                for (const WallAction& a : b.switches[t.index].on) SetWall(a);
                break;
            case TriggerKind::Teleporter:
                if (u != b.player) break;
                playerInside[t.index] = true;
                if (Charged(t.index)) Lift();
                break;
            case TriggerKind::Pad: {
                const int end = b.pads[t.index].endCell;
                // A cell a unit is stepping into reads free but is taken: the pad sends nothing there.
                if (end >= 0 && cells[end] == kFree && !BeingEntered(end)) Transport(u, cell, end);
                break;
            }
        }
    }

    // A unit stepping into the cell takes it, unless a pad there sends the unit on.
    bool BeingEntered(int cell) const {
        for (const Mover& m : movers) {
            if (!m.stepping || m.to != cell || status[m.unit] != Status::Moving) continue;
            bool sentOn = false;
            for (uint32_t i = b.triggerBegin[cell]; i < b.triggerBegin[cell + 1]; ++i) {
                const Trigger& t = b.triggers[i];
                if (t.kind != TriggerKind::Pad) continue;
                const int end = b.pads[t.index].endCell;
                sentOn = sentOn || (end >= 0 && cells[end] == kFree);
            }
            if (!sentOn) return true;
        }
        return false;
    }

    void Leave(uint8_t u, const Trigger& t) {
        if (t.kind == TriggerKind::Switch)
            for (const WallAction& a : b.switches[t.index].off) SetWall(a);
        else if (t.kind == TriggerKind::Teleporter && u == b.player)
            playerInside[t.index] = false;
    }

    // --- the engine's reports: the pairs of one kind in one frame, in its order ---

    void Collect(std::vector<Event>& out, uint8_t u, uint16_t cell, bool skipPad = false) const {
        if (cell == kNoCell || (masked ? !(loud >> cell & 1) : quiet[cell])) return;
        const int uo = UnitOrder(u);
        // Read once: a byte stored into the list may alias the board's arrays.
        const Trigger* triggers = b.triggers.data();
        for (uint32_t i = b.triggerBegin[cell], end = b.triggerBegin[cell + 1]; i < end; ++i) {
            const Trigger& t = triggers[i];
            if (skipPad && t.kind == TriggerKind::Pad) continue;
            out.push_back({std::min(uo, t.order), std::max(uo, t.order), u, i, cell});
        }
    }

    void Report(std::vector<Event>& list, bool enter) {
        if (list.size() > 1) std::sort(list.begin(), list.end());
        for (const Event& e : list) {
            if (status[e.unit] == Status::Dead) continue;  // a unit gone mid-report hears no more
            if (enter) Enter(e.unit, b.triggers[e.trigger], e.cell);
            else Leave(e.unit, b.triggers[e.trigger]);
        }
    }

    // The volumes that units died in hear them leave, after the frame's exits and before its entries.
    void ReportDeaths() {
        if (dying.empty()) return;
        leaving.swap(dying);
        dying.clear();
        if (leaving.size() > 1) std::sort(leaving.begin(), leaving.end());
        for (const Event& e : leaving) Leave(e.unit, b.triggers[e.trigger]);
        leaving.clear();
    }

    // On a masked board, an arrival nobody hears: nobody died, the sent leave no switch (nor the player a
    // teleporter) and arrive where only pads are, which know they came by them.
    bool QuietArrival(std::vector<Sent>& list) {
        if (!dying.empty()) return false;
        for (const Sent& x : list) {
            if (status[x.unit] == Status::Dead) continue;
            const uint64_t left = uint64_t{1} << x.from | uint64_t{1} << x.pad;
            if ((left & (x.unit == b.player ? switchCells | teleporterCells : switchCells)) || !(padsOnly >> x.end & 1)) return false;
        }
        for (const Sent& x : list)
            if (status[x.unit] != Status::Dead) inside[x.unit] = {x.end, kNoCell};
        list.clear();
        return true;
    }

    // A trigger pass the frame after a pad sent units on: they leave the volumes they were in, the dead
    // leave theirs, and the sent enter their end points, whose pads know they came by them. True when
    // nobody heard anything.
    bool Arrived(std::vector<Sent>& list) {
        if (masked && QuietArrival(list)) return true;
        events.clear();
        for (const Sent& x : list) {
            if (status[x.unit] == Status::Dead) continue;
            Collect(events, x.unit, x.from);
            if (x.pad != x.from) Collect(events, x.unit, x.pad);
        }
        Report(events, false);
        ReportDeaths();
        events.clear();
        for (const Sent& x : list) {
            if (status[x.unit] == Status::Dead) continue;
            inside[x.unit] = {x.end, kNoCell};
            Collect(events, x.unit, x.end, true);
        }
        Report(events, true);
        list.clear();
        return false;
    }

    // --- one pass ---

    // The cells of a masked board read from `cells`, eight a word: a cell's byte is nonzero when taken.
    uint64_t TakenCells() const {
        uint64_t bits = 0;
        for (int w = 0; w < kMaskCells / 8; ++w) {
            uint64_t x;
            std::memcpy(&x, cells.data() + 8 * w, 8);
            x = (x | x >> 1) & 0x0101010101010101ull;           // bit 0 of each byte: the cell is taken
            bits |= (x * 0x0102040810204080ull) >> 56 << (8 * w);  // byte i's bit to bit i
        }
        return bits;
    }

    uint64_t OpenCells() const {
        assert(taken == TakenCells() && "a cell changed without its bit");
        return ~taken & boardBits;
    }

    // The cells from which a step of the swipe lands in `to`.
    template <Swipe W>
    uint64_t StepsInto(uint64_t to) const {
        if constexpr (W == Swipe::Up) return to >> 1 & ~topRow;
        if constexpr (W == Swipe::Down) return to << 1 & ~bottomRow;
        if constexpr (W == Swipe::Left) return to << b.height & boardBits;
        if constexpr (W == Swipe::Right) return to >> b.height;
    }

    // The cells a step of the swipe leads to from `from`.
    template <Swipe W>
    uint64_t StepsFrom(uint64_t from) const {
        if constexpr (W == Swipe::Up) return (from & ~topRow) << 1;
        if constexpr (W == Swipe::Down) return (from & ~bottomRow) >> 1;
        if constexpr (W == Swipe::Left) return from >> b.height;
        if constexpr (W == Swipe::Right) return from << b.height & boardBits;
    }

    // Of the cells `line` ahead of a unit, those open before the first that is not.
    template <Swipe W>
    static uint64_t OpenRun(uint64_t line, uint64_t open) {
        const uint64_t shut = line & ~open;
        if constexpr (W == Swipe::Up || W == Swipe::Right) return line & ((shut & (0 - shut)) - 1);  // below the lowest shut cell
        const int upTo = 64 - std::countl_zero(shut);                                                 // above the highest
        return line & ~(upTo >= 64 ? ~uint64_t{0} : (uint64_t{1} << upTo) - 1);
    }

    // The cell of a set met first, and last, going the swipe's way.
    template <Swipe W>
    static int Nearest(uint64_t cells) {
        if constexpr (W == Swipe::Up || W == Swipe::Right) return std::countr_zero(cells);
        return 63 - std::countl_zero(cells);
    }
    template <Swipe W>
    static int Farthest(uint64_t cells) {
        if constexpr (W == Swipe::Up || W == Swipe::Right) return 63 - std::countl_zero(cells);
        return std::countr_zero(cells);
    }

    // How a step of the swipe changes a cell's number.
    template <Swipe W>
    int Stride() const {
        if constexpr (W == Swipe::Up) return 1;
        if constexpr (W == Swipe::Down) return -1;
        if constexpr (W == Swipe::Left) return -b.height;
        if constexpr (W == Swipe::Right) return b.height;
    }

    template <typename F>
    static auto BySwipe(Swipe swipe, F&& f) {
        switch (swipe) {
            case Swipe::Up: return f.template operator()<Swipe::Up>();
            case Swipe::Down: return f.template operator()<Swipe::Down>();
            case Swipe::Left: return f.template operator()<Swipe::Left>();
            case Swipe::Right: break;
        }
        return f.template operator()<Swipe::Right>();
    }

    // The sweep on a masked board: a unit moves when the cell ahead is free or holds a unit that moves,
    // so a train moves as one; they go in the sweep's order all the same, which within a line is the order
    // of their cells.
    template <Swipe swipe>
    void SweepMasked() {
        const uint8_t way = uint8_t{1} << static_cast<int>(swipe);
        uint64_t able = 0;
        // The unit on each cell able to move (only those cells are read), the others written past the end:
        // without a branch, which a dead or refusing unit would make hard to guess.
        std::array<uint8_t, kMaskCells + 1> at;
        for (int u = 0, n = unitCount; u < n; ++u) {
            const bool ready = status[u] == Status::Resting && (moves[u] & way);
            const int c = s.unit[u] & (kMaskCells - 1);
            able |= uint64_t{ready} << c;
            at[ready ? c : kMaskCells] = static_cast<uint8_t>(u);
        }
        const uint64_t open = OpenCells();
        uint64_t go = able & StepsInto<swipe>(open);
        for (uint64_t more; go && (more = able & StepsInto<swipe>(open | go)) != go;) go = more;
        sweptFrom = go;
        sweptTo = StepsFrom<swipe>(go);
        sweptOpen = open | go;
        taken &= ~go;
        // Found from the masks: a test in the loop below would be a branch mispredicted once a sweep.
        const unsigned player = s.unit[b.player];
        playerFrom = go & (player < kMaskCells ? uint64_t{1} << (player & 63) : 0);
        playerTo = StepsFrom<swipe>(playerFrom);
        const auto move = [&](int c) {
            const uint8_t u = at[c];

            cells[c] = kFree;
            status[u] = Status::Moving;
            movers.push_back({u, static_cast<uint16_t>(c), static_cast<uint16_t>(c + Stride<swipe>()), true});
        };
        if constexpr (swipe == Swipe::Left || swipe == Swipe::Down) {
            for (uint64_t bits = go; bits; bits &= bits - 1) move(std::countr_zero(bits));
        } else {
            for (uint64_t bits = go; bits;) {
                const int c = 63 - std::countl_zero(bits);
                bits &= ~(uint64_t{1} << c);
                move(c);
            }
        }
    }

    void Sweep(Swipe swipe) {
        movers.clear();
        if (masked) {
            BySwipe(swipe, [this]<Swipe W>() { SweepMasked<W>(); });
            return;
        }
        // Left and down sweep columns from the left, each from the bottom; right and up sweep rows from
        // the top, each from the right. Either way the unit nearest the far edge goes first.
        const bool ascending = swipe == Swipe::Left || swipe == Swipe::Down;
        // The resting units marked by their place in the sweep, then read back in order.
        std::array<uint8_t, kMaxUnits> order;
        int n = 0;
        const int32_t* placeOf = ascending ? cellPlace.data() : rowOrder.data();
        for (int u = 0; u < unitCount; ++u) {
            if (status[u] != Status::Resting) continue;
            const int c = s.unit[u], place = placeOf[c];
            marks[place >> 6] |= uint64_t{1} << (place & 63);
            unitAt[place] = static_cast<uint8_t>(u);
            ++n;
        }
        const int words = static_cast<int>(marks.size());
        for (int k = 0, w = ascending ? 0 : words - 1; k < n; w += ascending ? 1 : -1) {
            for (uint64_t bits = marks[w]; bits; ++k) {
                const int bit = ascending ? std::countr_zero(bits) : 63 - std::countl_zero(bits);
                bits &= ~(uint64_t{1} << bit);
                order[k] = unitAt[w * 64 + bit];
            }
            marks[w] = 0;
        }
        const uint8_t way = uint8_t{1} << static_cast<int>(swipe);
        const int32_t* step = next[static_cast<int>(swipe)].data();
        Ground* grid = cells.data();
        for (int i = 0; i < n; ++i) {
            const uint8_t u = order[i];
            const int c = s.unit[u], to = step[c];
            if (!(moves[u] & way) || to < 0 || grid[to] != kFree) continue;
            grid[c] = kFree;
            status[u] = Status::Moving;
            movers.push_back({u, static_cast<uint16_t>(c), static_cast<uint16_t>(to), true});
        }
    }

    // The cells whose entry may do more than collect their stars, with the batteries picked up now.
    uint64_t HardEntry() {
        if (!hardKnown || s.batteries != hardBatteries) {
            hardKnown = true;
            hardBatteries = s.batteries;
            hardEntry = loud & ~gentle;
            for (const auto& [bit, batteries] : batteryCells)
                if (batteries & ~s.batteries) hardEntry |= bit;
        }
        return hardEntry;
    }

    // On a masked board, the cells the swept units step into whose volumes may do more to them than
    // give up their stars.
    uint64_t HeardEntries() {
        const uint64_t hard = HardEntry();
        return (sweptTo & ~playerTo & hard) | (playerTo & (hard | teleporterCells));
    }

    // And the cells they leave that do something when left: a switch, or for the player a teleporter.
    uint64_t HeardExits() const { return (sweptFrom & ~playerFrom & switchCells) | (playerFrom & (switchCells | teleporterCells)); }

    bool MildSweep() { return !HeardEntries() && !HeardExits(); }

    // No unit steps into or out of a volume (on a masked board, none but the mild): the pass tells
    // nobody anything but the stars.
    bool Quiet() {
        if (masked) return MildSweep();
        for (const Mover& m : movers)
            if (!quiet[m.from] || !quiet[m.to]) return false;
        return true;
    }

    // A quiet pass with nothing else to tell, and the quiet passes after it, at once. Until a unit
    // steps into a volume nobody hears anything, and every unit keeps stepping until it is stopped: a
    // unit nearer the far edge steps first, so a train moves as one, and each unit ends up where the
    // cells ahead of it and the units ahead of it stop it. The passes made, at least one; `still` when
    // every unit came to its stop, so that the next pass would find nobody to move.
    // The same on a masked board, where the passes go on over the mild volumes, collecting their stars.
    template <Swipe swipe>
    int GlideMasked(bool& still) {
        std::array<uint8_t, kMaxUnits> run{};
        int passes = INT32_MAX, longest = 0;
        uint64_t open = sweptOpen, starry = 0;
        const uint64_t hard = HardEntry();
        const uint64_t* line = ahead[static_cast<int>(swipe)].data();
        const uint8_t* along = swipe == Swipe::Up || swipe == Swipe::Down ? yOf.data() : xOf.data();
        const auto apart = [along](int a, int c) { return std::abs(along[a] - along[c]); };
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const uint64_t heardIn = movers[i].unit == b.player ? hard | teleporterCells : hard;
            // From the cell the unit stepped to, on over the open cells ahead up to the first that is not.
            const int to = movers[i].to;
            const uint64_t over = OpenRun<swipe>(line[to], open);
            const int stop = over ? Farthest<swipe>(over) : to;
            const uint64_t heardOver = over & heardIn;
            const int d = 1 + apart(stop, to), heard = heardOver ? 1 + apart(Nearest<swipe>(heardOver), to) : INT32_MAX;
            open &= ~(uint64_t{1} << stop);  // where the unit will stop, in the way of the units behind it
            starry |= (over | uint64_t{1} << to) & starCells;
            run[i] = static_cast<uint8_t>(d);
            passes = std::min(passes, heard - 1);
            longest = std::max(longest, d);
        }
        still = passes >= longest;
        passes = std::min(passes, longest);
        uint64_t stops = 0;
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Mover& m = movers[i];
            const int steps = std::min<int>(run[i], passes);
            if (starry)
                for (int k = 1; k <= steps; ++k) s.stars |= starsAt[m.from + Stride<swipe>() * k];
            const auto c = static_cast<uint16_t>(m.from + Stride<swipe>() * steps);
            inside[m.unit] = {c, kNoCell};
            cells[c] = kUnit;
            stops |= uint64_t{1} << c;
            s.unit[m.unit] = c;
            status[m.unit] = Status::Resting;
        }
        taken |= stops;
        return passes;
    }

    int Glide(Swipe swipe, bool& still) {
        if (masked) return BySwipe(swipe, [&]<Swipe W>() { return GlideMasked<W>(still); });
        const int32_t* step = next[static_cast<int>(swipe)].data();
        std::array<uint8_t, kMaxUnits> run{};
        int passes = INT32_MAX, longest = 0;
        // The movers are in sweep order, so the units ahead in a line have found their stops first.
        for (std::size_t i = 0; i < movers.size(); ++i) {
            int c = movers[i].to, d = 1, heard = INT32_MAX;
            for (int n = step[c]; n >= 0 && cells[n] == kFree; n = step[c]) {
                c = n;
                ++d;
                if (!quiet[c] && heard == INT32_MAX) heard = d;
            }
            cells[c] = kUnit;  // for now: where the unit would stop, in the way of the units behind it
            movers[i].to = static_cast<uint16_t>(c);
            run[i] = static_cast<uint8_t>(std::min(d, 255));
            passes = std::min(passes, heard - 1);
            longest = std::max(longest, d);
        }
        still = passes >= longest;
        passes = std::min(passes, longest);
        for (const Mover& m : movers) cells[m.to] = kFree;
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Mover& m = movers[i];
            int c = m.from;
            for (int k = std::min<int>(run[i], passes); k > 0; --k) c = step[c];
            inside[m.unit] = {static_cast<uint16_t>(c), kNoCell};
            cells[c] = kUnit;
            s.unit[m.unit] = static_cast<uint16_t>(c);
            status[m.unit] = Status::Resting;
        }
        return passes;
    }

    // A plain step on a masked board, told without the engine's reports: every unit stepped as swept,
    // nobody was sent or died, and beyond the stars of the cells entered at most one entry and one exit
    // do anything, which no unit dies of:
    // - onto a pad alone on its cell, which sends the unit on when its end point is free; sent where only
    //   pads are, it hears nothing on arrival, and it left nothing that hears it leave;
    // - onto or off a switch alone on its cell, whose walls fall on no unit standing or stepping there;
    // - the player onto a teleporter among gentle volumes, uncharged, or off a teleporter.
    bool MildStep() {
        if (!sent.empty() || !dying.empty() || won || lost || fault || (sweptTo & taken)) return false;
        for (const Mover& m : movers)
            if (!m.stepping || status[m.unit] != Status::Moving) return false;
        const uint64_t entered = HeardEntries(), left = HeardExits();
        if ((entered & (entered - 1)) || (left & (left - 1))) return false;
        // All is known to be this plain before anything changes.
        int pad = -1, end = -1, into = -1, outOf = -1;
        const WallFlip *on = nullptr, *off = nullptr;
        if (entered & lonePads) {
            pad = std::countr_zero(entered);
            end = padEnd[pad];
            if (end >= 0 && (taken >> end & 1)) end = -1;  // the pad sends nothing to a taken cell
            if (end >= 0 && (left || !(padsOnly >> end & 1))) return false;
        } else if (entered & loneSwitches) {
            on = &flipOn[switchAt[std::countr_zero(entered)]];
        } else if (entered) {
            // The player onto a teleporter among gentle volumes: it stands inside, lifted only when charged.
            into = teleporterAt[std::countr_zero(entered)];
            if (!(entered & playerTo & loneTeleporters) || (entered & HardEntry()) || Charged(into)) return false;
        }
        if (left & loneSwitches) off = &flipOff[switchAt[std::countr_zero(left)]];
        else if (left & loneTeleporters) outOf = teleporterAt[std::countr_zero(left)];
        else if (left) return false;
        if ((on || off) && !Harmless((on ? on->moved : 0) | (off ? off->moved : 0), (on ? on->raised : 0) | (off ? off->raised : 0))) return false;
        // The entries are told first, then the exits.
        if (on) Flip(*on);
        if (into >= 0) playerInside[into] = true;
        if (off) Flip(*off);
        if (outOf >= 0) playerInside[outOf] = false;
        uint64_t stops = 0;
        for (Mover& m : movers) {
            if (m.to == pad && end >= 0) {
                const uint8_t u = m.unit;
                m.stepping = false;
                status[u] = Status::Resting;
                s.unit[u] = static_cast<uint16_t>(end);
                cells[end] = kUnit;
                stops |= uint64_t{1} << end;
                if (u == b.player) playerInside.fill(false);
                // Alone, it is seen at the end point in the next pass; else at once, with the others' exits.
                if (movers.size() == 1) {
                    assert(pending.empty());
                    inside[u] = {m.from, m.to};
                    pending.push_back({u, m.from, m.to, static_cast<uint16_t>(end)});
                } else {
                    inside[u] = {static_cast<uint16_t>(end), kNoCell};
                }
                continue;
            }
            s.stars |= starsAt[m.to];
            inside[m.unit] = {m.to, kNoCell};
            cells[m.to] = kUnit;
            stops |= uint64_t{1} << m.to;
            s.unit[m.unit] = m.to;
            status[m.unit] = Status::Resting;
        }
        taken |= stops;
        return true;
    }

    // Whether walls moved in this step, some left raised, fall on no unit standing there or stepping there.
    bool Harmless(uint64_t moved, uint64_t raised) const {
        uint64_t standing = 0;
        for (int u = 0; u < unitCount; ++u)
            if (status[u] == Status::Resting) standing |= uint64_t{1} << s.unit[u];
        return !(moved & standing) && !(raised & sweptTo);
    }

    // A switch's walls moved on a masked board.
    void Flip(const WallFlip& f) {
        for (uint64_t bits = f.moved; bits; bits &= bits - 1) {
            const int c = std::countr_zero(bits);
            cells[c] = f.raised >> c & 1 ? kBlocked : kFree;
        }
        taken = (taken & ~f.moved) | f.raised;
    }

    void Step() {
        if (masked && MildStep()) return;
        events.clear();
        for (Mover& m : movers) {
            inside[m.unit] = {m.from, m.to};
            Collect(events, m.unit, m.to);
        }
        Report(events, true);

        const bool stillStepping = std::any_of(movers.begin(), movers.end(), [](const Mover& m) { return m.stepping; });
        // With nobody left stepping the counter is already 0: the next pass is swept before the engine's
        // next trigger pass sees the sent units at their end points and the units that died.
        if (!stillStepping && !won) {
            pending.swap(sent);
            return;
        }
        if (!sent.empty() || !dying.empty()) Arrived(sent);

        events.clear();
        for (Mover& m : movers) {
            if (!m.stepping) continue;
            inside[m.unit] = {m.to, kNoCell};
            Collect(events, m.unit, m.from);
        }
        Report(events, false);
        // Deaths so far are told with these exits; the deaths those cause, a frame each after, all before
        // the steps end.
        while (!dying.empty()) ReportDeaths();

        for (Mover& m : movers) {
            if (!m.stepping || status[m.unit] == Status::Dead) continue;
            if (cells[m.to] == kBlocked) {
                Kill(m.unit);  // a wall rose on the cell while the unit was on its way
                continue;
            }
            // The cell was free only because this unit was on its way into it, and a pad sent another there.
            if (cells[m.to] == kUnit) fault = true;
            Put(m.to, kUnit);
            s.unit[m.unit] = m.to;
            status[m.unit] = Status::Resting;
        }
    }
};

Rules::Rules(const Board& board) : board_(board), slide_(std::make_unique<Slide>(board)) {
    passLimit_ = 4 * (board.cells() + 2) * static_cast<int>(board.units.size() + 1);
}

Rules::~Rules() = default;

Outcome Rules::Start() {
    State initial;
    initial.unit.fill(kNoCell);
    for (std::size_t u = 0; u < board_.units.size(); ++u) initial.unit[u] = board_.unitStart[u];
    initial.walls = board_.wallsRaised;
    Slide& sl = *slide_;
    sl.Begin(initial);
    sl.events.clear();
    for (std::size_t u = 0; u < board_.units.size(); ++u) sl.Collect(sl.events, static_cast<uint8_t>(u), sl.s.unit[u]);
    sl.Report(sl.events, true);
    sl.Arrived(sl.sent);
    while (!sl.dying.empty()) sl.ReportDeaths();
    Outcome out;
    out.state = sl.Finish();
    out.result = sl.fault ? Result::Fault : sl.lost ? Result::Lost : sl.won ? Result::Won : Result::Rest;
    return out;
}

Outcome Rules::Apply(const State& state, Swipe swipe) {
    Slide& sl = *slide_;
    sl.Begin(state);
    Outcome out;
    // A slide that runs long is watched for a return to where an earlier pass started (Brent's way:
    // the pass remembered moves on at each power of two), so a ring of pads is known long before the limit.
    int remembered = 0, period = 1;
    for (;;) {
        if (out.passes >= kWatchAfter) {
            if (remembered > 0 && sl.Repeats()) {
                out.result = Result::Endless;
                return out;
            }
            if (out.passes - remembered >= period || remembered == 0) {
                sl.Remember();
                remembered = out.passes;
                period *= 2;
            }
        }
        sl.Sweep(swipe);
        // The trigger pass of the frame this pass was swept in: units sent on and units that died in the
        // last pass, or on its last steps.
        const bool told = !sl.pending.empty() || !sl.dying.empty();
        const bool heard = told && !sl.Arrived(sl.pending);
        if (sl.movers.empty()) {
            out.settled = !told;  // else units sent on or walls moved after the sweep found nobody to move
            while (!sl.dying.empty()) sl.ReportDeaths();
            break;
        }
        if (++out.passes > passLimit_) {
            out.result = Result::Endless;
            return out;
        }
        if (!heard && sl.Quiet()) {
            bool still = false;
            out.passes += sl.Glide(swipe, still) - 1;
            if (out.passes > passLimit_) {
                out.result = Result::Endless;
                return out;
            }
            if (still) {
                out.settled = true;
                break;
            }
            continue;
        }
        sl.Step();
        if (sl.won || sl.lost || sl.fault) break;
    }
    out.state = sl.Finish();
    out.result = sl.fault ? Result::Fault : sl.lost ? Result::Lost : sl.won ? Result::Won : Result::Rest;
    return out;
}

}  // namespace ws::solver
