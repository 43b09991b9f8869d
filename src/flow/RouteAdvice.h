// What the level's solver says about a board in play: the fewest swipes from it to completion, and to
// completion with every star. The game asks by the level's ID and the swipes taken since its start.
#pragma once

#include <functional>
#include <string>

namespace ws {

struct RouteAdvice {
    enum class Kind {
        Route,     // `plain` (and `star`, when the star can still be earned) lead from the board to completion
        NoWayOut,  // the player's unit died, or no line of swipes completes the level from here
        Unknown,   // the solver cannot tell (no such level, a board beyond its limits, a search cut short)
    };
    Kind kind = Kind::Unknown;
    std::string plain;  // W, A, S, D: up, left, down, right
    std::string star;
    bool starReachable = false;
};

// Called off the frame loop: it must touch nothing of the scene.
using RouteFinder = std::function<RouteAdvice(int levelID, const std::string& swipes)>;

// The key of a swipe direction ('W' up, 'A' left, 'S' down, 'D' right), and back; 0 for no direction.
char SwipeKey(float x, float y);
bool SwipeDirection(char key, float& x, float& y);

}  // namespace ws
