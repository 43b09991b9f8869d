/*
 * Replays a string of swipe keys on the level's start, then turns the outcome into advice: a won
 * or lost game is answered at once, and only a board at rest goes on to the route search.
 * MakeRouteFinder wraps the same call in a closure that owns the level list, so its caller needs
 * only an id and the keys.
 */
#include "solver/Hint.h"

#include <string>
#include <utility>

#include "solver/Rules.h"

namespace ws::solver {

RouteAdvice Advise(const content::LevelData& level, const std::string& swipes, const SearchLimits& limits) {
    RouteAdvice advice;
    Board board;
    std::string error;
    // The default advice stands for every case with no answer: a board that cannot be built, an
    // endless or faulty replay, or a search that stopped early.
    if (!MakeBoard(level, board, error)) return advice;
    Rules rules(board);
    Outcome now = rules.Start();
    for (const char key : swipes) {
        Swipe swipe;
        // Replay ends at the first key that is no swipe, or once the game is no longer at rest;
        // the keys after it are ignored.
        if (now.result != Result::Rest || !SwipeOfKey(key, swipe)) break;
        now = rules.Apply(now.state, swipe);
    }
    switch (now.result) {
        case Result::Rest: break;
        case Result::Won:  // complete: nothing left to do
            advice.kind = RouteAdvice::Kind::Route;
            advice.starReachable = rules.AllStars(now.state);
            return advice;
        case Result::Lost: advice.kind = RouteAdvice::Kind::NoWayOut; return advice;
        case Result::Endless:
        case Result::Fault: return advice;
    }
    const Solution s = SolveFrom(board, now.state, limits);
    if (!s.plain.found) {
        // Finding no route proves there is none only when the search ran through everything it
        // could reach.
        if (s.exhausted) advice.kind = RouteAdvice::Kind::NoWayOut;
        return advice;
    }
    advice.kind = RouteAdvice::Kind::Route;
    advice.plain = s.plain.keys;
    advice.starReachable = s.star.found;
    if (s.star.found) advice.star = s.star.keys;
    return advice;
}

RouteFinder MakeRouteFinder(std::vector<std::shared_ptr<const content::LevelData>> levels) {
    return [levels = std::move(levels)](int id, const std::string& swipes) {
        // The id is an index into the list, and an empty slot gets the same default advice as an
        // id out of range.
        if (id < 0 || static_cast<std::size_t>(id) >= levels.size() || !levels[static_cast<std::size_t>(id)]) return RouteAdvice{};
        return Advise(*levels[static_cast<std::size_t>(id)], swipes);
    };
}

}  // namespace ws::solver
