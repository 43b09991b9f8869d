/*
 * Turns a level's graph of boards at rest into figures. Distances to the win give par, dead boards
 * and traps, while an exact spread of chances and two simulated players give the odds of winning.
 * MeasureLevel builds the board and graph, passes them to MeasureGraph, then works out the main
 * figures again with single pieces removed. Board 0 is the start throughout, so the code that
 * indexes it needs a graph with at least one board, which MeasureGraph checks first. The simulated
 * players are seeded from the options, so equal input gives equal figures.
 */
#include "solver/Measures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

namespace ws::solver {

namespace {

// Dying, winning and never settling count as changes too; only a swipe that moves nothing does
// not.
bool Changes(Move m) { return m != Move::Still; }

// A random index below n; the same on every standard library, so measures are the same everywhere.
int Pick(std::mt19937_64& random, int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); }

// Counts columns plus rows and ignores whatever stands between, so it is a guess at closeness and
// not a number of swipes.
int Manhattan(const Board& b, int a, int c) { return std::abs(b.X(a) - b.X(c)) + std::abs(b.Y(a) - b.Y(c)); }

std::vector<uint16_t> BatteryCells(const Board& b) {
    // The slot number is the battery's bit in State::batteries, which GoalOf relies on. A cell's
    // triggers run from triggerBegin[c] up to triggerBegin[c + 1], and a battery with no trigger
    // on the board keeps kNoCell.
    std::vector<uint16_t> cells(b.batteries, kNoCell);
    for (int c = 0; c < b.cells(); ++c)
        for (uint32_t i = b.triggerBegin[c]; i < b.triggerBegin[c + 1]; ++i)
            if (b.triggers[i].kind == TriggerKind::Battery) cells[b.triggers[i].index] = static_cast<uint16_t>(c);
    return cells;
}

// The cell the player heads for: the nearest battery not yet picked up, then the nearest teleporter.
int GoalOf(const Board& b, const std::vector<uint16_t>& batteries, const State& s) {
    const int player = s.unit[b.player];
    int best = -1, bestDistance = 1 << 30;
    for (std::size_t i = 0; i < batteries.size(); ++i) {
        if ((s.batteries >> i) & 1 || batteries[i] == kNoCell) continue;
        const int d = Manhattan(b, player, batteries[i]);
        if (d < bestDistance) best = batteries[i], bestDistance = d;
    }
    // Teleporters are looked at only when no battery is left, so bestDistance still has its
    // starting value here. With no teleporter either, the result is -1 and callers must test for
    // it.
    if (best >= 0) return best;
    for (const TeleporterPiece& t : b.teleporters) {
        const int d = Manhattan(b, player, t.cell);
        if (d < bestDistance) best = t.cell, bestDistance = d;
    }
    return best;
}

double SelfAvoidingWin(const Graph& g, const MeasureOptions& o) {
    std::mt19937_64 random(o.seed);
    // Marking boards with the game's number saves clearing the list between games. Games count
    // from 1 because 0 stands for a board not seen yet.
    std::vector<uint32_t> seenAt(g.size(), 0);  // the game in which each board was last seen
    int wins = 0;
    std::array<int, 4> choice{};
    for (int game = 1; game <= o.players; ++game) {
        uint32_t s = 0;
        seenAt[s] = game;
        for (int swipe = 0; swipe < o.swipes; ++swipe) {
            int n = 0;
            for (int i = 0; i < 4; ++i) {
                const Edge& e = g.edges[s][i];
                // Only swipes that do nothing or return to a seen board are ruled out. A deadly
                // swipe stays among the choices, as this player does not look ahead.
                if (e.move == Move::Still || (e.move == Move::Rest && seenAt[e.to] == static_cast<uint32_t>(game))) continue;
                choice[n++] = i;
            }
            if (n == 0) break;  // every way out leads back: it gives up
            const Edge& e = g.edges[s][choice[Pick(random, n)]];
            if (Wins(e.move)) ++wins;
            if (e.move != Move::Rest) break;
            s = e.to;
            seenAt[s] = game;
        }
    }
    return o.players > 0 ? static_cast<double>(wins) / o.players : 0.0;
}

double GreedyWin(const Board& b, const Graph& g, const MeasureOptions& o) {
    // A seed of its own gives this player a different series of random numbers from the
    // self-avoiding one.
    std::mt19937_64 random(o.seed + 1);
    const std::vector<uint16_t> batteries = BatteryCells(b);
    int wins = 0;
    std::array<int, 4> best{};
    for (int game = 0; game < o.players; ++game) {
        uint32_t s = 0;
        for (int swipe = 0; swipe < o.swipes; ++swipe) {
            int pick = 0;
            // One swipe in ten is picked from all four directions, which can free the player from
            // a loop between boards that the greedy rule would keep it in.
            if (Pick(random, 10) == 0) {
                pick = Pick(random, 4);
            } else {
                const State& here = g.states[s];
                const int goal = GoalOf(b, batteries, here);
                // The lowest score is taken: a win at -1, then a board at rest by its distance to
                // the goal, then dying, and last a swipe that does nothing.
                int n = 0, bestScore = 1 << 30;
                for (int i = 0; i < 4; ++i) {
                    const Edge& e = g.edges[s][i];
                    int score = 1 << 20;  // dying, or a board that never settles: only when nothing else moves
                    if (Wins(e.move)) score = -1;
                    else if (e.move == Move::Still) score = 1 << 25;
                    else if (e.move == Move::Rest) score = goal < 0 ? 0 : Manhattan(b, g.states[e.to].unit[b.player], goal);
                    // A better score empties the list of ties, and the next line then enters this
                    // swipe as its first. Scores of 5, 3, 3 and 1 << 25 leave two choices, the
                    // second and third.
                    if (score < bestScore) bestScore = score, n = 0;
                    if (score == bestScore) best[n++] = i;
                }
                pick = best[Pick(random, n)];
            }
            const Edge& e = g.edges[s][pick];
            if (Wins(e.move)) ++wins;
            // A swipe that moves nothing uses up one of the game's swipes but play goes on from
            // the same board; any result other than these two ends the game.
            if (e.move == Move::Rest) s = e.to;
            else if (e.move != Move::Still) break;
        }
    }
    return o.players > 0 ? static_cast<double>(wins) / o.players : 0.0;
}

// Swipes of the route after which the player's unit stands where it stood, or farther from the piece
// the route reaches next: the next battery it picks up, then the teleporter.
int AwaySwipes(const Board& b, const std::vector<Swipe>& route) {
    if (route.empty()) return 0;
    Rules rules(b);
    // Holds one board more than the route has swipes: line[i] is the board before swipe i and
    // line[i + 1] the board after it.
    std::vector<State> line{rules.Start().state};
    Result last = Result::Rest;
    for (Swipe s : route) {
        const Outcome o = rules.Apply(line.back(), s);
        line.push_back(o.state);
        last = o.result;
    }
    const std::vector<uint16_t> batteries = BatteryCells(b);
    int away = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const State &before = line[i], &after = line[i + 1];
        // Looks ahead from this swipe to the first one that sets a new battery bit, so the goal is
        // the battery the route really takes next and not the nearest. If one swipe picks up
        // several, the lowest bit stands for them.
        int battery = -1;
        for (std::size_t k = i; k + 1 < line.size() && battery < 0; ++k)
            if (const uint32_t picked = line[k + 1].batteries & ~line[k].batteries) battery = std::countr_zero(picked);
        // An empty battery list makes GoalOf go straight to the nearest teleporter.
        const int goal = battery >= 0 ? batteries[battery] : GoalOf(b, {}, before);
        const int from = before.unit[b.player], to = after.unit[b.player];
        if (i + 2 == line.size() && last == Result::Won) {
            // The lift takes the unit out of its step: it won where it stood only when it stood on the teleporter.
            const bool inPlace = std::any_of(b.teleporters.begin(), b.teleporters.end(), [&](const TeleporterPiece& t) { return t.cell == from; });
            away += inPlace;
            continue;
        }
        // Tested before any distance is taken, because kNoCell has no column or row to measure
        // from.
        if (to == kNoCell || from == to) {
            ++away;
            continue;
        }
        // A swipe that picks up its goal battery is not counted as away, however far from that
        // battery's cell the unit ends.
        const bool reached = battery >= 0 && ((after.batteries >> battery) & 1);
        if (goal >= 0 && !reached && Manhattan(b, to, goal) > Manhattan(b, from, goal)) ++away;
    }
    return away;
}

std::string Keys(const std::vector<Swipe>& route) {
    std::string keys;
    for (Swipe s : route) keys.push_back(KeyOf(s));
    return keys;
}

bool SameFigures(const LevelMeasures& a, const LevelMeasures& b) {
    // Route counts are compared as well as pars, so a piece that only closes off a second shortest
    // route is not called idle.
    return a.par == b.par && a.starPar == b.starPar && a.routes == b.routes && a.starRoutes == b.starRoutes;
}

// Par, star par and route counts alone, for the level with a piece taken out.
bool Figures(const content::LevelData& level, const MeasureOptions& o, LevelMeasures& m) {
    Board board;
    std::string error;
    // False means the figures could not be found, and MeasureLevel then leaves the piece off the
    // idle lists.
    if (!MakeBoard(level, board, error)) return false;
    const Graph g = BuildGraph(board, o.maxStates);
    if (!g.complete) return false;
    // A graph without boards means the game was over before a swipe, so there is no entry 0 to
    // read below.
    if (g.states.empty()) {
        m.par = g.start == Result::Won ? 0 : -1;
        return true;
    }
    const auto plain = DistanceToWin(g, false), star = DistanceToWin(g, true);
    m.par = plain[0] == kUnreachable ? -1 : static_cast<int>(plain[0]);
    m.starPar = star[0] == kUnreachable ? -1 : static_cast<int>(star[0]);
    m.routes = ShortestLines(g, plain, false)[0];
    m.starRoutes = ShortestLines(g, star, true)[0];
    return true;
}

}  // namespace

double RandomWinChance(const Graph& g, int swipes) {
    if (g.states.empty()) return g.start == Result::Won ? 1.0 : 0.0;
    // p[s] is the chance of standing on board s with the game still on, and q collects the same
    // for the next swipe. With a single board where one direction wins, one kills and two do
    // nothing, one swipe gives 0.25 and two give 0.25 + 0.5 * 0.25 = 0.375.
    std::vector<double> p(g.size(), 0.0), q(g.size(), 0.0);
    p[0] = 1.0;
    double won = 0;
    for (int k = 0; k < swipes; ++k) {
        std::fill(q.begin(), q.end(), 0.0);
        for (uint32_t s = 0; s < g.size(); ++s) {
            if (p[s] == 0.0) continue;
            const double share = p[s] / 4;
            // Chances that go to a lost, endless or faulty swipe are dropped, since no win can
            // follow them.
            for (const Edge& e : g.edges[s]) {
                if (Wins(e.move)) won += share;
                else if (e.move == Move::Rest) q[e.to] += share;
                else if (e.move == Move::Still) q[s] += share;
            }
        }
        p.swap(q);
    }
    return won;
}

double RepeatShare(const std::string& route) {
    // Without this test the unsigned subtraction below would wrap round for a route of fewer than
    // three keys.
    if (route.size() < 4) return 0.0;
    std::map<std::string, int> count;
    const std::size_t runs = route.size() - 3;
    // Runs overlap: WAWAWA holds WAWA, AWAW and WAWA, so two of its three runs are repeated and
    // the share is 2/3.
    for (std::size_t i = 0; i < runs; ++i) ++count[route.substr(i, 4)];
    std::size_t repeated = 0;
    for (std::size_t i = 0; i < runs; ++i) repeated += count[route.substr(i, 4)] > 1;
    return static_cast<double>(repeated) / static_cast<double>(runs);
}

double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
    // Extra values in the longer series are ignored. The values must not be NaN, which would break
    // the ordering that the sort needs.
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 2) return 0.0;
    const auto ranks = [n](const std::vector<double>& v) {
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return v[x] < v[y]; });
        std::vector<double> r(n);
        for (std::size_t i = 0; i < n;) {
            // i to j spans one group of equal values in sorted order. For 5, 7, 7, 9 the group at
            // places 1 and 2 gets (1 + 2) / 2 + 1 = 2.5, giving ranks 1, 2.5, 2.5, 4.
            std::size_t j = i;
            while (j + 1 < n && v[order[j + 1]] == v[order[i]]) ++j;
            for (std::size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i + j) / 2.0) + 1.0;  // ties share their mean rank
            i = j + 1;
        }
        return r;
    };
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) ma += ra[i], mb += rb[i];
    ma /= static_cast<double>(n), mb /= static_cast<double>(n);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    // A constant series has equal ranks and no spread, so this also avoids dividing by zero.
    return saa == 0 || sbb == 0 ? 0.0 : sab / std::sqrt(saa * sbb);
}

LevelMeasures MeasureGraph(const Board& b, const Graph& g, const MeasureOptions& o) {
    LevelMeasures m;
    // These three are set before the early returns, so they can be read even when the level is
    // reported as not measured.
    m.complete = g.complete;
    m.endless = g.endless;
    m.faults = g.faults;
    if (!g.complete) {
        m.error = "gave up after " + std::to_string(g.size()) + " boards at rest";
        return m;
    }
    if (g.states.empty()) {
        m.error = g.start == Result::Won ? "is complete before the first swipe" : "is lost before the first swipe";
        return m;
    }
    const uint32_t n = g.size();
    // Both lists hold a distance for each board, the second for wins with every star; entry 0 is
    // therefore par, and kUnreachable marks a dead board.
    const auto plain = DistanceToWin(g, false), star = DistanceToWin(g, true);
    m.reachable = n;
    m.dead = static_cast<uint64_t>(std::count(plain.begin(), plain.end(), kUnreachable));
    m.starDead = static_cast<uint64_t>(std::count(star.begin(), star.end(), kUnreachable));
    m.deadShare = static_cast<double>(m.dead) / n;
    m.starDeadShare = static_cast<double>(m.starDead) / n;
    m.par = plain[0] == kUnreachable ? -1 : static_cast<int>(plain[0]);
    m.starPar = star[0] == kUnreachable ? -1 : static_cast<int>(star[0]);
    m.routes = ShortestLines(g, plain, false)[0];
    m.starRoutes = ShortestLines(g, star, true)[0];

    uint64_t changing = 0, fromWinnable = 0, traps = 0;
    for (uint32_t s = 0; s < n; ++s) {
        for (const Edge& e : g.edges[s]) {
            if (!Changes(e.move)) continue;
            ++changing;
            // Swipes from boards already dead count towards branching but not towards the trap
            // rate, since there is no win left to lose.
            if (plain[s] == kUnreachable) continue;
            ++fromWinnable;
            // A swipe strands the player when it comes to rest on a board from which the level can
            // no longer be completed.
            const bool strands = e.move == Move::Rest && plain[e.to] == kUnreachable;
            if (strands || e.move == Move::Lost || e.move == Move::Endless || e.move == Move::Fault) ++traps;
        }
    }
    m.branching = static_cast<double>(changing) / n;
    m.trapRate = fromWinnable ? static_cast<double>(traps) / static_cast<double>(fromWinnable) : 0.0;
    for (int i = 0; i < 4; ++i) {
        const Edge& e = g.edges[0][i];
        m.first[i].move = e.move;
        // A first swipe that moves nothing still leaves the whole of par to do.
        m.first[i].distance = Wins(e.move) ? 0 : e.move == Move::Rest ? plain[e.to] : e.move == Move::Still ? plain[0] : kUnreachable;
    }
    m.randomWin = RandomWinChance(g, o.swipes);
    m.selfAvoidingWin = SelfAvoidingWin(g, o);
    m.greedyWin = GreedyWin(b, g, o);
    const std::vector<Swipe> route = ShortestRoute(g, plain, false);
    m.route = Keys(route);
    m.starRoute = Keys(ShortestRoute(g, star, true));
    m.awaySwipes = AwaySwipes(b, route);
    m.repeatShare = RepeatShare(m.route);
    return m;
}

LevelMeasures MeasureLevel(const content::LevelData& level, const MeasureOptions& o) {
    LevelMeasures m;
    Board board;
    if (!MakeBoard(level, board, m.error)) return m;
    // The whole result is replaced here, which is fine because m.error is filled only when
    // MakeBoard fails, and that has already returned.
    m = MeasureGraph(board, BuildGraph(board, o.maxStates), o);
    // Trying pieces costs a full graph for each one, so it is skipped when asked or when there are
    // no figures to compare with.
    if (!m.measured() || !o.idlePieces) return m;
    for (std::size_t i = 0; i < level.pieces.size(); ++i) {
        const content::Piece& p = level.pieces[i];
        const bool obstacle = p.kind == content::PieceKind::Obstacle;
        const bool helper = p.kind == content::PieceKind::Unit && !p.isMainPlayer;
        if (!obstacle && !helper) continue;
        if (p.cell.x < 0 || p.cell.y < 0 || p.cell.x >= level.width || p.cell.y >= level.height) continue;
        // Each trial removes one piece from a fresh copy. Two obstacles that can stand in for each
        // other may thus both be listed as idle, although removing both would change the level.
        content::LevelData without = level;
        without.pieces.erase(without.pieces.begin() + static_cast<std::ptrdiff_t>(i));
        LevelMeasures other;
        if (!Figures(without, o, other) || !SameFigures(m, other)) continue;
        (obstacle ? m.idleObstacles : m.idleHelpers).push_back({p.id, p.cell});
    }
    return m;
}

}  // namespace ws::solver
