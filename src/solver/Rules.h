// The game's rules on a board at rest: where every unit, star, battery and wall stands, and what one
// swipe does to it. Passes repeat the swipe until nothing moves; within a pass every unit steps at once,
// and the pieces it meets answer in the order the engine reports them: entries into the cells stepped
// to, then exits from the cells left, then arrivals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/Board.h"

namespace ws::solver {

struct State {
    std::array<uint16_t, kMaxUnits> unit{};  // each unit's cell, kNoCell once it died
    uint64_t walls = 0;                       // raised walls, one bit per wall cell of the board
    uint32_t stars = 0;                       // collected
    uint32_t batteries = 0;                   // picked up

    bool operator==(const State&) const = default;
};

enum class Result : uint8_t {
    Rest,      // the board came to rest with the player's unit alive
    Won,       // the player's unit was lifted away: the level is complete
    Lost,      // the player's unit died
    Endless,   // the board never comes to rest (a unit sent round a ring of pads)
    Fault,     // a transporter sent a unit into a cell another unit was stepping into: two units on one cell
};

struct Outcome {
    Result result = Result::Rest;
    State state;  // at rest; on a win, as the last pass left it (the stars it counts are the level's)
    int passes = 0;  // of an endless slide, those made until it was seen going round
    bool settled = false;  // at rest, and the same swipe again would move nothing
};

class Rules {
public:
    explicit Rules(const Board& board);
    ~Rules();
    Rules(const Rules&) = delete;
    Rules& operator=(const Rules&) = delete;

    // The board as the player first sees it: pieces a unit stands on at the start have reacted to it.
    Outcome Start();
    Outcome Apply(const State& state, Swipe swipe);

    const Board& board() const { return board_; }
    bool AllStars(const State& s) const { return board_.stars == 0 || s.stars == (uint32_t{0xFFFFFFFF} >> (32 - board_.stars)); }

private:
    struct Slide;  // one swipe in progress, kept between swipes so that none allocates
    const Board& board_;
    int passLimit_ = 0;  // beyond this many passes a swipe never ends
    std::unique_ptr<Slide> slide_;
};

}  // namespace ws::solver
