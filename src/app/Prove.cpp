/*
 * Runs the solver once on a level and turns its solution into readable faults; an empty list means
 * none were found. A board the solver cannot take gives a single fault, and otherwise the endless
 * swipe, completion, star and par are judged in that order. The wording separates an exhausted
 * search, which proves that no route exists, from one stopped by its limits, which proves nothing.
 */
#include "app/Prove.h"

#include "solver/Search.h"

namespace ws::app {

std::vector<std::string> ProveLevel(const std::string& file, const content::LevelData& level, const solver::SearchLimits& limits) {
    if (level.isMenuLevel) return {};
    solver::Board board;
    std::string error;
    if (!solver::MakeBoard(level, board, error)) return {file + ": not proven: the solver cannot take this board: it " + error};
    solver::SearchLimits searchLimits = limits;
    // Set on a copy, whatever the caller chose, since the endless-swipe fault below depends on it.
    searchLimits.findEndless = true;
    const solver::Solution s = solver::Solve(board, searchLimits);
    // A search that looked at no board, was not exhausted and found no route is treated as refused
    // for its units, just like one that reports a unit limit.
    if (s.mostUnits > 0 || (!s.exhausted && s.states == 0 && !s.plain.found))
        return {file + ": not proven: too many units for the solver (at most " + std::to_string(s.mostUnits) + " on this board, which has " +
                std::to_string(board.units.size()) + ")"};
    const std::string searched = " (" + std::to_string(s.states) + " boards at rest searched)";
    const std::string within = ": not proven within " + std::to_string(s.stateLimit) + " states";
    std::vector<std::string> faults;
    if (s.endlessRoute.found)
        faults.push_back(file + ": a swipe never ends: after " + s.endlessRoute.keys +
                         " a unit is sent round its pads for ever and the board never comes to rest");
    if (!s.plain.found) {
        faults.push_back(file + (s.exhausted ? ": cannot be completed: no line of swipes brings the player's unit onto the charged teleporter" + searched
                                             : within + ": no route found before the search's limit (--max-states, --max-memory)"));
        // Without a completing route there is nothing to compare par with, and a star fault would
        // only repeat this one.
        return faults;
    }
    if (!s.star.found)
        faults.push_back(file + (s.exhausted ? ": its star cannot be earned: no line of swipes completes it with every star collected" + searched
                                             : within + ": no route with every star found before the search's limit (--max-states, --max-memory)"));
    // The route holds one key per swipe, so its length is the par: a route of four keys means par
    // 4.
    const int fewest = static_cast<int>(s.plain.keys.size());
    // A negative par means the level states none, and there is nothing to check.
    if (level.par >= 0 && level.par != fewest)
        faults.push_back(file + ": map: field par: is " + std::to_string(level.par) + ", but the fewest swipes that complete the level are " +
                         std::to_string(fewest) + " (" + (s.plain.keys.empty() ? "none" : s.plain.keys) + ")");
    return faults;
}

}  // namespace ws::app
