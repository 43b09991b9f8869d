/*
 * Builds the graph of boards at rest by trying the four swipes on each, then answers questions
 * about winning on it. DistanceToWin searches backwards from the winning swipes, and ShortestLines
 * and ShortestRoute follow its distances downwards. Those two need the distances of the same graph
 * and the same `allStars`.
 */
#include "solver/Graph.h"

#include <algorithm>

#include "solver/StateSet.h"

namespace ws::solver {

Graph BuildGraph(const Board& board, uint64_t maxStates) {
    Rules rules(board);
    const Outcome start = rules.Start();
    if (start.result != Result::Rest) {
        // A level decided before the first swipe yields a complete graph with no states, so
        // callers must look at `start` and not assume that state 0 exists.
        Graph g;
        g.start = start.result;
        g.complete = true;
        return g;
    }
    return BuildGraphFrom(board, {start.state}, maxStates);
}

Graph BuildGraphFrom(const Board& board, const std::vector<State>& starts, uint64_t maxStates) {
    Graph g;
    Rules rules(board);
    const Packer packer(board);
    // A board the packer cannot hold gives an empty graph with `complete` false.
    if (!packer.fits()) return g;
    StateSet seen(packer.words(), 1 << 12);
    uint64_t key[Packer::kMaxWords];
    for (const State& s : starts) {
        packer.Pack(s, key);
        // The set's index for a key must equal the state's place in `g.states`, so a state is
        // appended exactly when its key is new.
        if (seen.Insert(key).second) g.states.push_back(s);
    }
    // The list of states is also the queue: boards found below are appended and visited later,
    // which gives the breadth-first order.
    for (uint32_t next = 0; next < g.states.size(); ++next) {
        if (next >= maxStates) {
            // Past the limit the boards found are kept without their swipes: the graph is incomplete.
            g.edges.resize(g.states.size());
            return g;
        }
        // A copy, because the push_back below can move the vector's storage.
        const State state = g.states[next];
        std::array<Edge, 4> out{};
        for (int i = 0; i < 4; ++i) {
            const Outcome o = rules.Apply(state, kSwipes[i]);
            Edge& e = out[i];
            switch (o.result) {
                case Result::Won: e.move = rules.AllStars(o.state) ? Move::WonAll : Move::Won; break;
                case Result::Lost: e.move = Move::Lost; break;
                case Result::Endless: e.move = Move::Endless, ++g.endless; break;
                case Result::Fault: e.move = Move::Fault, ++g.faults; break;
                case Result::Rest:
                    // The edge keeps its default, Still, so a swipe that changes nothing never
                    // becomes a loop in the graph.
                    if (o.state == state) break;
                    packer.Pack(o.state, key);
                    const auto [index, added] = seen.Insert(key);
                    if (added) g.states.push_back(o.state);
                    e = {index, Move::Rest};
                    break;
            }
        }
        g.edges.push_back(out);
    }
    g.complete = true;
    return g;
}

std::vector<uint32_t> DistanceToWin(const Graph& g, bool allStars) {
    const uint32_t n = g.size();
    // The edges turned round, as lists per state.
    std::vector<uint32_t> begin(n + 1, 0), from;
    // Counts the edges into each state one slot ahead, so that the running sum turns counts into
    // offsets. With 0 to 1 and 2 to 1 among three states, `begin` becomes 0, 0, 2, 2, and state 1
    // owns slots 0 and 1.
    for (uint32_t s = 0; s < n; ++s)
        for (const Edge& e : g.edges[s])
            if (e.move == Move::Rest) ++begin[e.to + 1];
    for (uint32_t s = 0; s < n; ++s) begin[s + 1] += begin[s];
    from.resize(begin[n]);
    // A moving copy of the offsets; `begin` itself must survive for the search below.
    std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
    for (uint32_t s = 0; s < n; ++s)
        for (const Edge& e : g.edges[s])
            if (e.move == Move::Rest) from[fill[e.to]++] = s;

    std::vector<uint32_t> distance(n, kUnreachable), queue;
    queue.reserve(n);
    // The winning swipe counts, so the smallest distance is 1, not 0. The break queues a state
    // once even if several swipes win.
    for (uint32_t s = 0; s < n; ++s)
        for (const Edge& e : g.edges[s])
            if (e.move == Move::WonAll || (e.move == Move::Won && !allStars)) {
                distance[s] = 1;
                queue.push_back(s);
                break;
            }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const uint32_t s = queue[i];
        for (uint32_t k = begin[s]; k < begin[s + 1]; ++k) {
            const uint32_t p = from[k];
            if (distance[p] != kUnreachable) continue;
            distance[p] = distance[s] + 1;
            queue.push_back(p);
        }
    }
    return distance;
}

namespace {

bool WinsHere(Move m, bool allStars) { return m == Move::WonAll || (m == Move::Won && !allStars); }

}  // namespace

std::vector<uint64_t> ShortestLines(const Graph& g, const std::vector<uint32_t>& distance, bool allStars) {
    const uint32_t n = g.size();
    std::vector<uint32_t> order;
    order.reserve(n);
    for (uint32_t s = 0; s < n; ++s)
        if (distance[s] != kUnreachable) order.push_back(s);
    // Nearer states come first, so the counts a state adds up are already final.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return distance[a] < distance[b]; });
    std::vector<uint64_t> lines(n, 0);
    for (uint32_t s : order) {
        uint64_t sum = 0;
        for (const Edge& e : g.edges[s]) {
            uint64_t add = 0;
            if (distance[s] == 1 && WinsHere(e.move, allStars)) add = 1;
            else if (e.move == Move::Rest && distance[e.to] + 1 == distance[s]) add = lines[e.to];
            sum = sum > UINT64_MAX - add ? UINT64_MAX : sum + add;
        }
        lines[s] = sum;
    }
    return lines;
}

std::vector<Swipe> ShortestRoute(const Graph& g, const std::vector<uint32_t>& distance, bool allStars) {
    std::vector<Swipe> route;
    if (g.states.empty() || distance[0] == kUnreachable) return route;
    uint32_t s = 0;
    // Each pass steps to a board one swipe nearer, so the loop ends after distance[0] swipes;
    // taking the first edge that fits settles ties in swipe order.
    for (;;) {
        for (int i = 0; i < 4; ++i) {
            const Edge& e = g.edges[s][i];
            if (distance[s] == 1 && WinsHere(e.move, allStars)) {
                route.push_back(kSwipes[i]);
                return route;
            }
            if (e.move == Move::Rest && distance[e.to] + 1 == distance[s]) {
                route.push_back(kSwipes[i]);
                s = e.to;
                break;
            }
        }
    }
}

}  // namespace ws::solver
