// The rate command: every measure of each level's whole graph of boards at rest, then how the measures
// run along the catalogue.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/LevelTargets.h"
#include "solver/Measures.h"

namespace ws::app {

namespace {

// Points into the vector of levels held by RateLevels, which must outlive the rows and must not
// grow once they are made.
struct Rated {
    const NamedLevel* level;
    solver::LevelMeasures m;
};

// One column of the summary: a figure of every measured level.
struct Figure {
    const char* name;
    std::function<double(const solver::LevelMeasures&)> of;
};

// The summary makes one line per entry here, in this order, for both the table and the JSON, so a
// measure added to this list appears in both. Whole numbers are turned into doubles so that all
// figures can be sorted and correlated alike.
const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures = {
        {"reachable", [](const auto& m) { return static_cast<double>(m.reachable); }},
        {"dead share", [](const auto& m) { return m.deadShare; }},
        {"star-dead share", [](const auto& m) { return m.starDeadShare; }},
        {"par", [](const auto& m) { return static_cast<double>(m.par); }},
        {"star par", [](const auto& m) { return static_cast<double>(m.starPar); }},
        {"routes", [](const auto& m) { return static_cast<double>(m.routes); }},
        {"star routes", [](const auto& m) { return static_cast<double>(m.starRoutes); }},
        {"branching", [](const auto& m) { return m.branching; }},
        {"trap rate", [](const auto& m) { return m.trapRate; }},
        {"random win", [](const auto& m) { return m.randomWin; }},
        {"self-avoiding win", [](const auto& m) { return m.selfAvoidingWin; }},
        {"greedy win", [](const auto& m) { return m.greedyWin; }},
        {"idle obstacles", [](const auto& m) { return static_cast<double>(m.idleObstacles.size()); }},
        {"idle helpers", [](const auto& m) { return static_cast<double>(m.idleHelpers.size()); }},
        {"away swipes", [](const auto& m) { return static_cast<double>(m.awaySwipes); }},
        {"repeat share", [](const auto& m) { return m.repeatShare; }},
    };
    return figures;
}

// Swipes that end the game or go wrong are named by their outcome. Only one that leaves the board
// at rest falls through to the distance, shown as a number, or as dead when no win can be reached
// from there.
std::string FirstText(const solver::FirstSwipe& f) {
    switch (f.move) {
        case solver::Move::Still: return "-";
        case solver::Move::Won: case solver::Move::WonAll: return "win";
        case solver::Move::Lost: return "lost";
        case solver::Move::Endless: return "endless";
        case solver::Move::Fault: return "fault";
        case solver::Move::Rest: break;
    }
    return f.distance == solver::kUnreachable ? "dead" : std::to_string(f.distance);
}

std::string Firsts(const solver::LevelMeasures& m) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (i) out += ' ';
        out += std::string(1, solver::KeyOf(solver::kSwipes[i])) + ":" + FirstText(m.first[i]);
    }
    return out;
}

// Two pieces read as 3 (1,2), 7 (4,0): the ID, then the cell. An empty list gives the word none,
// so the sentence it is put into stays whole.
std::string Pieces(const std::vector<solver::IdlePiece>& pieces) {
    std::string out;
    for (const auto& p : pieces) out += (out.empty() ? "" : ", ") + std::to_string(p.id) + " (" + std::to_string(p.cell.x) + "," + std::to_string(p.cell.y) + ")";
    return out.empty() ? "none" : out;
}

// A negative par stands for no route, so it is printed as a word and not as a number.
std::string Par(int par) { return par < 0 ? "none" : std::to_string(par); }

// Prints one line of figures per level, then a second pass with the routes and idle pieces, which
// are too long for columns. The widths in the heading and in the row format must be changed
// together, or the columns drift apart.
void PrintTable(const std::vector<Rated>& rows) {
    std::printf("%-3s %-22s %7s %6s %6s %4s %5s %5s %5s %6s %6s %7s %6s %6s %4s %4s %4s %5s  %s\n", "id", "file", "boards", "dead%",
                "sdead%", "par", "spar", "rts", "srts", "branch", "trap%", "rand50%", "self%", "greed%", "iobs", "ihlp", "away", "rep%",
                "first swipes");
    for (const Rated& r : rows) {
        const std::string id = r.level->id >= 0 ? std::to_string(r.level->id) : "-";
        const std::string file = std::filesystem::path(r.level->file).filename().string();
        const solver::LevelMeasures& m = r.m;
        // A level without measures keeps its line but shows the reason in place of the figures;
        // the second pass leaves it out.
        if (!m.measured()) {
            std::printf("%-3s %-22s %s\n", id.c_str(), file.c_str(), m.error.c_str());
            continue;
        }
        // Shares and rates are held as fractions and printed as percentages: 0.125 shows as 12.5.
        // The random win gets three decimals, as it can be far smaller than the rest.
        std::printf("%-3s %-22s %7llu %6.1f %6.1f %4s %5s %5llu %5llu %6.2f %6.1f %7.3f %6.1f %6.1f %4zu %4zu %4d %5.1f  %s\n", id.c_str(),
                    file.c_str(), static_cast<unsigned long long>(m.reachable), 100 * m.deadShare, 100 * m.starDeadShare, Par(m.par).c_str(),
                    Par(m.starPar).c_str(), static_cast<unsigned long long>(m.routes), static_cast<unsigned long long>(m.starRoutes),
                    m.branching, 100 * m.trapRate, 100 * m.randomWin, 100 * m.selfAvoidingWin, 100 * m.greedyWin, m.idleObstacles.size(),
                    m.idleHelpers.size(), m.awaySwipes, 100 * m.repeatShare, Firsts(m).c_str());
    }
    for (const Rated& r : rows) {
        const solver::LevelMeasures& m = r.m;
        if (!m.measured()) continue;
        std::printf("%s: route %s, star route %s; idle obstacles %s; idle helpers %s", std::filesystem::path(r.level->file).filename().c_str(),
                    m.route.empty() ? "-" : m.route.c_str(), m.starRoute.empty() ? "-" : m.starRoute.c_str(), Pieces(m.idleObstacles).c_str(),
                    Pieces(m.idleHelpers).c_str());
        // Mentioned only when there are some, so an ordinary level's line stays short.
        if (m.endless || m.faults)
            std::printf("; %llu endless and %llu faulty swipes", static_cast<unsigned long long>(m.endless), static_cast<unsigned long long>(m.faults));
        std::printf("\n");
    }
}

// One figure over the measured levels: its spread, then its rank correlation with the level's
// place and with par.
struct Summary {
    std::string name;
    double min = 0, median = 0, max = 0, alongCatalogue = 0, withPar = 0;
};

// Turns the rows around: for each figure it gathers one value per measured level, in row order, so
// that the value at index i belongs to the same level as place[i] and par[i]. Levels that could
// not be measured are dropped first and do not affect any figure.
std::vector<Summary> Summarise(const std::vector<Rated>& rows) {
    std::vector<const Rated*> measured;
    for (const Rated& r : rows)
        if (r.m.measured()) measured.push_back(&r);
    std::vector<double> place, par;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        // A catalogue level is placed by its ID. A file named alone has none, so its index among
        // the measured levels stands in: the third one gets 2.
        place.push_back(measured[i]->level->id >= 0 ? measured[i]->level->id : static_cast<double>(i));
        par.push_back(measured[i]->m.par);
    }
    std::vector<Summary> out;
    // Leaving here when nothing was measured keeps the median and the ends below from reading an
    // empty list.
    if (measured.empty()) return out;
    for (const Figure& f : Figures()) {
        std::vector<double> v;
        for (const Rated* r : measured) v.push_back(f.of(r->m));
        // Sorted as a copy, because the correlations need the values still in row order, paired
        // with place and par.
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        // With an even count the two middle values are averaged: 1, 2, 4, 9 gives 3. With an odd
        // count the middle one is taken: 1, 2, 9 gives 2.
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        out.push_back({f.name, sorted.front(), median, sorted.back(), solver::RankCorrelation(place, v), solver::RankCorrelation(par, v)});
    }
    return out;
}

void PrintSummary(const std::vector<Summary>& summary) {
    // No measured level means no summary, and the heading is left out as well.
    if (summary.empty()) return;
    std::printf("\nalong the catalogue (rank correlations with the level's place and with par):\n");
    std::printf("%-18s %10s %10s %10s %8s %8s\n", "measure", "min", "median", "max", "place", "par");
    for (const Summary& s : summary)
        std::printf("%-18s %10.3f %10.3f %10.3f %8.2f %8.2f\n", s.name.c_str(), s.min, s.median, s.max, s.alongCatalogue, s.withPar);
}

// Starts as an explicit array, so that no pieces come out as an empty list and not as null.
nlohmann::json PiecesJson(const std::vector<solver::IdlePiece>& pieces) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : pieces) out.push_back({{"id", p.id}, {"x", p.cell.x}, {"y", p.cell.y}});
    return out;
}

// Writes the same rows and summary as one JSON object. Shares stay fractions here, unlike the
// percentages of the table, so the two outputs differ by a factor of 100.
void PrintJson(const std::vector<Rated>& rows, const std::vector<Summary>& summary) {
    nlohmann::json levels = nlohmann::json::array();
    for (const Rated& r : rows) {
        const solver::LevelMeasures& m = r.m;
        nlohmann::json l = {{"file", r.level->file}, {"title", r.level->title}};
        // A level that came from no catalogue has a null ID, not -1, so a reader cannot take it
        // for a real one.
        l["id"] = r.level->id >= 0 ? nlohmann::json(r.level->id) : nlohmann::json(nullptr);
        if (!m.measured()) {
            // An unmeasured level has just its file, title, ID and this error; a reader must not
            // expect the figures to be there.
            l["error"] = m.error;
            levels.push_back(l);
            continue;
        }
        // The missing par of a level without a route becomes null, for the same reason as the ID.
        const auto optional = [](int v) { return v < 0 ? nlohmann::json(nullptr) : nlohmann::json(v); };
        nlohmann::json first = nlohmann::json::object();
        // Keyed by the swipe's letter, with the same words as the table, so a distance is a string
        // here and not a number.
        for (int i = 0; i < 4; ++i) first[std::string(1, solver::KeyOf(solver::kSwipes[i]))] = FirstText(m.first[i]);
        l.update({{"reachable", m.reachable}, {"dead", m.dead}, {"deadShare", m.deadShare}, {"starDead", m.starDead},
                  {"starDeadShare", m.starDeadShare}, {"par", optional(m.par)}, {"starPar", optional(m.starPar)}, {"routes", m.routes},
                  {"starRoutes", m.starRoutes}, {"branching", m.branching}, {"trapRate", m.trapRate}, {"firstSwipes", first},
                  {"randomWin", m.randomWin}, {"selfAvoidingWin", m.selfAvoidingWin}, {"greedyWin", m.greedyWin},
                  {"idleObstacles", PiecesJson(m.idleObstacles)}, {"idleHelpers", PiecesJson(m.idleHelpers)}, {"awaySwipes", m.awaySwipes},
                  {"repeatShare", m.repeatShare}, {"route", m.route}, {"starRoute", m.starRoute}, {"endless", m.endless}, {"faults", m.faults}});
        levels.push_back(l);
    }
    nlohmann::json sum = nlohmann::json::array();
    for (const Summary& s : summary)
        sum.push_back({{"measure", s.name}, {"min", s.min}, {"median", s.median}, {"max", s.max}, {"alongCatalogue", s.alongCatalogue}, {"withPar", s.withPar}});
    std::printf("%s\n", nlohmann::json{{"levels", levels}, {"summary", sum}}.dump(2).c_str());
}

}  // namespace

// Resolves the targets, measures each level, then prints either form. A target that cannot be
// resolved ends the run before anything is measured, while a level that cannot be measured only
// turns the exit code to 1 and the others are still reported.
int RateLevels(const RateOptions& options) {
    std::vector<NamedLevel> levels;
    std::string error;
    if (!ResolveLevels(options.levels, options.targets, levels, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::vector<Rated> rows;
    bool failed = false;
    solver::MeasureOptions mo;
    mo.maxStates = options.maxStates;
    for (const NamedLevel& level : levels) {
        // A refused file has no data, so that is tested first; it goes on to become a row with an
        // error, while the menu board gets no row.
        if (level.data && level.data->isMenuLevel) continue;
        Rated r{&level, {}};
        // The first load error takes the place of the measures, so the level is still listed with
        // its reason.
        if (!level.data) r.m.error = level.errors.empty() ? "cannot be read" : level.errors.front();
        else r.m = solver::MeasureLevel(*level.data, mo);
        failed = failed || !r.m.measured();
        rows.push_back(std::move(r));
    }
    // Worked out once, before the output form is chosen, so both forms show the same numbers.
    const std::vector<Summary> summary = Summarise(rows);
    if (options.json) {
        PrintJson(rows, summary);
    } else {
        PrintTable(rows);
        PrintSummary(summary);
    }
    return failed ? 1 : 0;
}

}  // namespace ws::app
