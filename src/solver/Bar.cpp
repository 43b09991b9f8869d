/*
 * Compares a level's measures with the limits in Bar and writes one sentence for each limit
 * missed. Both functions test everything rather than stop at the first miss, so the caller sees
 * all shortfalls together, in the order of the tests. They only read the measures; nothing is
 * solved or played here.
 */
#include "solver/Bar.h"

#include <cstdio>

namespace ws::solver {

namespace {

// Takes a share of 1, not a percentage: 0.005 becomes "0.50 %".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", 100 * share);
    return text;
}

}  // namespace

std::vector<std::string> LastChapterShortfalls(const LevelMeasures& m, const Bar& bar) {
    std::vector<std::string> out;
    // The text is built before the call, even when the test passes, so it must be valid for good
    // values too.
    const auto need = [&](bool ok, const std::string& text) {
        if (!ok) out.push_back(text);
    };
    need(m.par >= bar.parMin && m.par <= bar.parMax,
         "par is " + std::to_string(m.par) + ", outside " + std::to_string(bar.parMin) + " to " + std::to_string(bar.parMax));
    // A negative star par falls short whatever par is. Otherwise par 14 with a detour of 2 needs
    // at least 16.
    need(m.starPar >= 0 && m.starPar >= m.par + bar.starDetour,
         "star par is " + std::to_string(m.starPar) + ", less than par + " + std::to_string(bar.starDetour));
    // The two win rates must stay strictly below their limits, so a rate equal to the limit falls
    // short. The limits further down accept equality.
    need(m.randomWin < bar.randomWinBelow, "50 random swipes win " + Percent(m.randomWin) + " of the time, not below " + Percent(bar.randomWinBelow));
    need(m.selfAvoidingWin < bar.selfAvoidingBelow,
         "the self-avoiding player wins " + Percent(m.selfAvoidingWin) + ", not below " + Percent(bar.selfAvoidingBelow));
    need(m.deadShare >= bar.deadShareAtLeast, "dead boards are " + Percent(m.deadShare) + ", fewer than " + Percent(bar.deadShareAtLeast));
    need(m.trapRate >= bar.trapRateAtLeast, "the trap rate is " + Percent(m.trapRate) + ", below " + Percent(bar.trapRateAtLeast));
    need(m.routes <= bar.routesAtMost,
         std::to_string(m.routes) + " shortest routes, more than " + std::to_string(bar.routesAtMost));
    need(m.reachable >= bar.reachableAtLeast,
         std::to_string(m.reachable) + " reachable boards, fewer than " + std::to_string(bar.reachableAtLeast));
    need(m.awaySwipes >= bar.awayAtLeast, std::to_string(m.awaySwipes) + " swipes of the route stay put or move away from the goal, fewer than " +
                                              std::to_string(bar.awayAtLeast));
    need(m.repeatShare <= bar.repeatShareAtMost,
         Percent(m.repeatShare) + " of the route's runs of four swipes repeat, more than " + Percent(bar.repeatShareAtMost));
    return out;
}

std::vector<std::string> CatalogueShortfalls(int place, const LevelMeasures& m, const Bar& bar) {
    std::vector<std::string> out;
    // The stricter limit is tried first, so a level gets at most one text about luck. With the
    // default bar, a win rate of 0.10 passes at place 15 but falls short at place 25.
    if (place >= bar.littleLuckFrom && m.randomWin > bar.littleLuckAtMost)
        out.push_back("50 random swipes win " + Percent(m.randomWin) + " of the time, more than " + Percent(bar.littleLuckAtMost) + " from level " +
                      std::to_string(bar.littleLuckFrom + 1) + " on");
    else if (place >= bar.luckFrom && m.randomWin > bar.luckAtMost)
        out.push_back("50 random swipes win " + Percent(m.randomWin) + " of the time, more than " + Percent(bar.luckAtMost) + " from level " +
                      std::to_string(bar.luckFrom + 1) + " on");
    // Places count from 0 and the texts from 1, so greedyFrom = 10 reads as "from level 11".
    if (place >= bar.greedyFrom && m.greedyWin >= bar.greedyBelow)
        out.push_back("the greedy player wins " + Percent(m.greedyWin) + ", not below " + Percent(bar.greedyBelow) + " from level " +
                      std::to_string(bar.greedyFrom + 1) + " on");
    // Applies at every place, with one text for each idle obstacle.
    for (const IdlePiece& p : m.idleObstacles)
        out.push_back("object " + std::to_string(p.id) + " (Obstacle) at (" + std::to_string(p.cell.x) + ", " + std::to_string(p.cell.y) +
                      ") changes nothing: without it par, star par and the route counts stay the same");
    return out;
}

}  // namespace ws::solver
