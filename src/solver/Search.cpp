#include "solver/Search.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "solver/Rules.h"
#include "solver/StateSet.h"

namespace ws::solver {

namespace {

constexpr uint8_t kSettled = 0x80;

struct Trail {
    std::vector<uint32_t> parent;  // per state: the state it was first reached from
    std::vector<uint8_t> swipe;    // per state: the swipe that reached it, with kSettled when it came to rest settled
    std::vector<uint16_t> depth;   // with route counts: swipes from the start
    std::vector<uint64_t> ways;    // and how many shortest lines of swipes reach the state

    static uint64_t Add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

    std::string RouteTo(uint32_t index) const {
        std::string keys;
        for (uint32_t i = index; i != 0; i = parent[i]) keys.push_back(KeyOf(static_cast<Swipe>(swipe[i] & ~kSettled)));
        std::reverse(keys.begin(), keys.end());
        return keys;
    }
};

Solution Search(const Board& board, const SearchLimits& limits, const State* from);

}  // namespace

// Each state's key, parent and swipe (and with route counts its depth and ways) in vectors that may
// have doubled, and its share of a hash table kept at most a quarter full.
uint64_t StateLimit(const SearchLimits& limits, int words) {
    const uint64_t perState = 2 * (8 * static_cast<uint64_t>(words) + 5 + (limits.countRoutes ? 10 : 0)) + 16;
    return std::max<uint64_t>(1, std::min(limits.maxStates, (limits.maxMegabytes << 20) / perState));
}

Solution Solve(const Board& board, const SearchLimits& limits) { return Search(board, limits, nullptr); }

Solution SolveFrom(const Board& board, const State& from, const SearchLimits& limits) { return Search(board, limits, &from); }

namespace {

Solution Search(const Board& board, const SearchLimits& limits, const State* from) {
    const auto started = std::chrono::steady_clock::now();
    Solution out;
    const auto finish = [&] {
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return out;
    };
    Rules rules(board);
    const Packer packer(board);
    const Outcome start = from ? Outcome{Result::Rest, *from, 0} : rules.Start();
    if (start.result == Result::Won) {
        out.plain.found = true;
        out.star = {rules.AllStars(start.state), ""};
    }
    if (start.result != Result::Rest || !packer.fits()) {
        out.exhausted = packer.fits();
        if (!packer.fits()) out.mostUnits = packer.mostUnits();
        return finish();
    }
    const uint64_t limit = StateLimit(limits, packer.words());
    out.stateLimit = limit;

    StateSet seen(packer.words(), std::min<uint64_t>(limit, 1 << 10));  // grows as it fills: most searches are small
    Trail trail;
    uint64_t key[Packer::kMaxWords];
    packer.Pack(start.state, key);
    seen.Insert(key);
    trail.parent.push_back(0);
    trail.swipe.push_back(0);

    const bool counting = limits.countRoutes;
    if (counting) {
        trail.depth.push_back(0);
        trail.ways.push_back(1);
    }
    int plainDepth = -1, starDepth = -1;
    // Looking for endless swipes, the search goes on until it finds one: breadth first, the first is the nearest.
    const auto routesDone = [&] { return out.star.found && (!limits.findEndless || out.endlessRoute.found); };
    State state;
    bool stopped = false;
    for (uint32_t next = 0; next < seen.size(); ++next) {
        const int depth = counting ? trail.depth[next] : 0;
        // Counting, the layer that holds the last win must be seen whole.
        if (counting && routesDone() && depth + 1 > starDepth) {
            stopped = true;
            break;
        }
        packer.Unpack(seen.At(next), state);
        for (Swipe swipe : kSwipes) {
            ++out.swipes;
            // The swipe that brought the board to rest here, settled, would move nothing: it leads nowhere new.
            if (next != 0 && trail.swipe[next] == (static_cast<uint8_t>(swipe) | kSettled)) {
#ifndef NDEBUG
                const Outcome again = rules.Apply(state, swipe);
                assert(again.result == Result::Rest && again.state == state);
#endif
                continue;
            }
            const Outcome o = rules.Apply(state, swipe);
            if (o.result == Result::Fault) ++out.faults;
            if (o.result == Result::Endless) {
                ++out.endless;
                if (!out.endlessRoute.found) out.endlessRoute = {true, trail.RouteTo(next) + KeyOf(swipe)};
                if (limits.findEndless && !counting && out.star.found) {
                    out.states = seen.size();
                    return finish();
                }
            }
            if (o.result == Result::Won) {
                const auto route = [&] { return trail.RouteTo(next) + KeyOf(swipe); };
                if (!out.plain.found) {
                    out.plain = {true, route()};
                    plainDepth = depth + 1;
                }
                if (!out.star.found && rules.AllStars(o.state)) {
                    out.star = {true, route()};
                    starDepth = depth + 1;
                }
                if (counting) {
                    if (depth + 1 == plainDepth) out.plainRoutes = Trail::Add(out.plainRoutes, trail.ways[next]);
                    if (depth + 1 == starDepth && rules.AllStars(o.state)) out.starRoutes = Trail::Add(out.starRoutes, trail.ways[next]);
                } else if (routesDone()) {  // the star route is never the shorter: both are known
                    out.states = seen.size();
                    return finish();
                }
            }
            if (o.result != Result::Rest || o.state == state) continue;  // a swipe that moved nothing leads nowhere new
            packer.Pack(o.state, key);
            const auto [index, added] = seen.Insert(key);
            if (!added) {
                if (counting && trail.depth[index] == depth + 1) trail.ways[index] = Trail::Add(trail.ways[index], trail.ways[next]);
                continue;
            }
            trail.parent.push_back(next);
            trail.swipe.push_back(static_cast<uint8_t>(static_cast<uint8_t>(swipe) | (o.settled ? kSettled : 0)));
            if (counting) {
                trail.depth.push_back(static_cast<uint16_t>(std::min(depth + 1, 65535)));
                trail.ways.push_back(trail.ways[next]);
            }
            if (seen.size() >= limit) {
                out.states = seen.size();
                return finish();
            }
        }
    }
    if (stopped) {
        out.states = seen.size();
        return finish();
    }
    out.exhausted = true;
    out.states = seen.size();
    return finish();
}

}  // namespace

}  // namespace ws::solver
