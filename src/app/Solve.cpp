// The solve command: the fewest swipes that complete each level, with and without every star, and a
// route for each, found by searching with the game's own rules.
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/LevelTargets.h"
#include "solver/Search.h"

namespace ws::app {

namespace {

// `level` points into the vector held by SolveLevels, which must outlive the rows and not grow
// while they exist.
struct Row {
    const NamedLevel* level;
    solver::Solution solution;
    std::string error;  // the file was refused, or the solver cannot take the board
};

// "unsolvable" only when the whole reachable space was searched; otherwise the search gave up.
std::string Count(const solver::Route& r, const solver::Solution& s) {
    // A route has one character per swipe, so its length is the count.
    if (r.found) return std::to_string(r.keys.size());
    return s.exhausted ? "unsolvable" : "unknown";
}

// "(none)" is a found route of no swipes, while "-" means that no route was found.
std::string Keys(const solver::Route& r) { return r.found ? (r.keys.empty() ? "(none)" : r.keys) : "-"; }

void PrintTable(const std::vector<Row>& rows) {
    std::printf("%-4s %-24s %-28s %10s  %-24s %10s  %-24s %10s %9s\n", "id", "file", "title", "par", "route", "star par", "star route",
                "states", "ms");
    double seconds = 0;
    uint64_t states = 0;
    for (const Row& row : rows) {
        const std::string id = row.level->id >= 0 ? std::to_string(row.level->id) : "-";
        const std::string file = std::filesystem::path(row.level->file).filename().string();
        // A refused level shows its error in place of the results and adds nothing to the time and
        // state totals, though the count of levels in the last line includes it.
        if (!row.error.empty()) {
            std::printf("%-4s %-24s %s\n", id.c_str(), file.c_str(), row.error.c_str());
            continue;
        }
        const solver::Solution& s = row.solution;
        std::printf("%-4s %-24s %-28s %10s  %-24s %10s  %-24s %10llu %9.1f\n", id.c_str(), file.c_str(), row.level->title.c_str(),
                    Count(s.plain, s).c_str(), Keys(s.plain).c_str(), Count(s.star, s).c_str(), Keys(s.star).c_str(),
                    static_cast<unsigned long long>(s.states), s.seconds * 1000.0);
        if (s.endlessRoute.found)
            std::printf("     endless: after %s the board never comes to rest\n", s.endlessRoute.keys.c_str());
        seconds += s.seconds;
        states += s.states;
    }
    // The rate is guarded against a total time of zero, as when every level was refused.
    std::printf("%zu level%s, %llu states in %.2f s (%.0f states per second)\n", rows.size(), rows.size() == 1 ? "" : "s",
                static_cast<unsigned long long>(states), seconds, seconds > 0 ? static_cast<double>(states) / seconds : 0.0);
}

// "result" appears only when there is no route, and tells a proven "unsolvable" from a search that
// gave up. The null swipes keep that apart from a route of length 0.
nlohmann::json RouteJson(const solver::Route& r, const solver::Solution& s) {
    if (r.found) return {{"swipes", r.keys.size()}, {"route", r.keys}};
    return {{"swipes", nullptr}, {"route", nullptr}, {"result", s.exhausted ? "unsolvable" : "unknown"}};
}

void PrintJson(const std::vector<Row>& rows) {
    nlohmann::json out = nlohmann::json::array();
    for (const Row& row : rows) {
        nlohmann::json level = {{"file", row.level->file}, {"title", row.level->title}};
        // A negative id means the level has none; it is written as null here and as "-" in the
        // table.
        level["id"] = row.level->id >= 0 ? nlohmann::json(row.level->id) : nlohmann::json(nullptr);
        if (!row.error.empty()) {
            level["error"] = row.error;
        } else {
            const solver::Solution& s = row.solution;
            level["plain"] = RouteJson(s.plain, s);
            level["star"] = RouteJson(s.star, s);
            level["endless"] = s.endlessRoute.found ? nlohmann::json(s.endlessRoute.keys) : nlohmann::json(nullptr);
            level["states"] = s.states;
            level["exhausted"] = s.exhausted;
            level["seconds"] = s.seconds;
        }
        out.push_back(level);
    }
    std::printf("%s\n", out.dump(2).c_str());
}

// Fails in three stages: the file could not be read, MakeBoard refused the board, or the solver
// met too many units. Each leaves its reason in row.error, and an empty error means that the
// solution can be used.
Row SolveOne(const NamedLevel& level, const solver::SearchLimits& limits) {
    Row row{&level, {}, {}};
    if (!level.data) {
        // Only the first error is kept, so that the level fits one row.
        row.error = level.errors.empty() ? "cannot be read" : level.errors.front();
        return row;
    }
    solver::Board board;
    if (!solver::MakeBoard(*level.data, board, row.error)) return row;
    row.solution = solver::Solve(board, limits);
    // A mostUnits above zero is the solver's sign that it refused the board, and gives the limit
    // for the message.
    if (row.solution.mostUnits > 0)
        row.error = "too many units for the solver (at most " + std::to_string(row.solution.mostUnits) + " on this board, which has " +
                    std::to_string(board.units.size()) + ")";
    return row;
}

}  // namespace

int SolveLevels(const SolveOptions& options) {
    // Rating is a separate job with its own output, so it takes over before any level is resolved
    // here.
    if (options.stats) return RateLevels({options.levels, options.targets, options.json, options.maxStates});
    std::vector<NamedLevel> levels;
    std::string error;
    if (!ResolveLevels(options.levels, options.targets, levels, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::vector<Row> rows;
    bool refused = false;
    for (const NamedLevel& level : levels) {
        if (level.data && level.data->isMenuLevel) continue;  // the menu board is not finished, it is left
        rows.push_back(SolveOne(level, {options.maxStates, false, options.maxMegabytes, true}));
        // Valid only until the next push_back, which may move the rows.
        const Row& row = rows.back();
        // One refused level makes the exit code 1, but the loop goes on so that the others are
        // still solved and printed.
        refused = refused || !row.error.empty();
        // A search stopped by its limits proves nothing: the level is named, and the run fails.
        if (row.error.empty() && !row.solution.exhausted && !(row.solution.plain.found && row.solution.star.found)) {
            // Reached when the search was cut short with at least one of the two routes missing. A
            // level proven unsolvable is exhausted, so it does not fail the run.
            std::fprintf(stderr, "error: %s: not proven within %llu states\n", level.file.c_str(),
                         static_cast<unsigned long long>(row.solution.stateLimit));
            refused = true;
        }
    }
    // Printed even after a refusal; the messages above go to stderr, which keeps the JSON on
    // stdout parseable.
    if (options.json) PrintJson(rows);
    else PrintTable(rows);
    return refused ? 1 : 0;
}

}  // namespace ws::app
