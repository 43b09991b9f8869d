/*
 * Searches for good levels by hill climbing. Each restart draws seed boards until PlaceStart finds
 * a winnable start, then tries single changes, placing the start anew after each one and keeping
 * the change when the score does not fall. The score joins the measures of the level's graph with
 * the look of its obstacles. Quick measures steer the steps, while the pruned board is measured
 * again in full before it competes with the other restarts. All chance comes from the one
 * generator handed in, so the order of the draws is part of the result.
 */
#include "solver/Design.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "solver/Bar.h"

namespace ws::solver {

using content::Piece;
using content::PieceKind;

namespace {

bool OnBoard(const content::LevelData& l, Vec2Int c) { return c.x >= 0 && c.y >= 0 && c.x < l.width && c.y < l.height; }

// Numbers cells column by column, as Board::Cell does.
int Index(const content::LevelData& l, Vec2Int c) { return c.x * l.height + c.y; }

// Every piece on the board stands on a cell of its own.
std::vector<uint8_t> Taken(const content::LevelData& l, int except = -1) {
    // The piece at `except` is left out, so its own cell counts as free; PlaceStart passes the
    // player here, which lets the unit stay where it is.
    std::vector<uint8_t> taken(static_cast<std::size_t>(l.width * l.height), 0);
    for (std::size_t i = 0; i < l.pieces.size(); ++i)
        if (static_cast<int>(i) != except && OnBoard(l, l.pieces[i].cell)) taken[Index(l, l.pieces[i].cell)] = 1;
    return taken;
}

int PlayerIndex(const content::LevelData& l) {
    for (std::size_t i = 0; i < l.pieces.size(); ++i)
        if (l.pieces[i].kind == PieceKind::Unit && l.pieces[i].isMainPlayer) return static_cast<int>(i);
    return -1;
}

// One above the highest id in use, so ids 1, 2 and 5 give 6. PruneIdle finds obstacles by id and
// relies on new ones not clashing.
int NextId(const content::LevelData& l) {
    int id = 0;
    for (const Piece& p : l.pieces) id = std::max(id, p.id);
    return id + 1;
}

// Flips left and right only: at width 7, x = 1 goes to 5, and the middle column x = 3 maps to
// itself.
Vec2Int Mirrored(const content::LevelData& l, Vec2Int c) { return {l.width - 1 - c.x, c.y}; }

// Gives 0 to n - 1, and 0 when n is zero or less, where the remainder would otherwise divide by
// zero.
int Random(std::mt19937_64& r, int n) { return static_cast<int>(r() % static_cast<uint64_t>(std::max(1, n))); }

void AddObstacle(content::LevelData& l, Vec2Int c) {
    Piece p;
    p.id = NextId(l);
    p.kind = PieceKind::Obstacle;
    p.layer = content::kObstacleLayer;
    p.cell = c;
    // Every piece index taken before this call is off by one afterwards.
    l.pieces.insert(l.pieces.begin(), p);  // the obstacles' layer comes first in the file
}

int ObstacleAt(const content::LevelData& l, Vec2Int c) {
    for (std::size_t i = 0; i < l.pieces.size(); ++i)
        if (l.pieces[i].kind == PieceKind::Obstacle && l.pieces[i].cell == c) return static_cast<int>(i);
    return -1;
}

std::vector<Vec2Int> FreeCells(const content::LevelData& l, const std::vector<uint8_t>& taken) {
    std::vector<Vec2Int> free;
    for (int x = 0; x < l.width; ++x)
        for (int y = 0; y < l.height; ++y)
            if (!taken[Index(l, {x, y})]) free.push_back({x, y});
    return free;
}

// The obstacles of a layout, before the other pieces are laid.
std::set<std::pair<int, int>> LayoutCells(const DesignOptions& o, std::mt19937_64& r) {
    // A set, so a cell drawn twice counts once and a layout can end with fewer obstacles than
    // asked for. Some cells may lie off a very small board; SeedBoard filters them.
    std::set<std::pair<int, int>> cells;
    const int w = o.width, h = o.height;
    // Draws distinct gaps, then fills the rest of the line. Capping the gaps at the length is what
    // ends the loop: two different gaps can never be found in a line of one cell.
    const auto wall = [&](bool vertical, int at, int gaps) {
        const int length = vertical ? h : w;
        std::set<int> open;
        while (static_cast<int>(open.size()) < std::min(gaps, length)) open.insert(Random(r, length));
        for (int i = 0; i < length; ++i)
            if (!open.count(i)) cells.insert(vertical ? std::pair{at, i} : std::pair{i, at});
    };
    switch (o.layout) {
        case Layout::Rooms: {  // a wall down the middle with two doors, and a half wall across one side
            const int mid = w / 2;
            wall(true, mid, 2);
            // At height 7 this gives rows 1 to 5, so the half wall stays off the top and bottom
            // edges. Each of its cells is then kept two times in three.
            const int across = 1 + Random(r, std::max(1, h - 2));
            const bool left = Random(r, 2) == 0;
            for (int x = left ? 0 : mid + 1; x < (left ? mid : w); ++x)
                if (Random(r, 3) != 0) cells.insert({x, across});
            break;
        }
        case Layout::Lanes:  // rows of blocks with gaps, every other row
            for (int y = 1; y < h - 1; y += 2)
                for (int x = 0; x < w; ++x)
                    if (Random(r, 5) < 2) cells.insert({x, y});
            break;
        case Layout::Choke:  // a wall across with one gap, and a few blocks
            wall(true, 1 + Random(r, std::max(1, w - 2)), 1);
            for (int i = 0; i < o.pieces.obstacles / 2; ++i) cells.insert({Random(r, w), Random(r, h)});
            break;
        case Layout::Mirror:
            for (int i = 0; i < (o.pieces.obstacles + 1) / 2; ++i) {
                // The half includes the middle column of an odd width: at width 7, x runs from 0
                // to 3, and a block at 3 is its own mirror.
                const int x = Random(r, (w + 1) / 2), y = Random(r, h);
                cells.insert({x, y});
                cells.insert({w - 1 - x, y});
            }
            break;
        case Layout::Scatter:
            for (int i = 0; i < o.pieces.obstacles; ++i) cells.insert({Random(r, w), Random(r, h)});
            break;
    }
    return cells;
}

// Makes one random change to a copy. The copy can come back unchanged, when no cell is free or a
// mirrored move has no room for its partner.
content::LevelData Mutate(const content::LevelData& level, const DesignOptions& o, std::mt19937_64& r) {
    content::LevelData l = level;
    const bool mirror = o.layout == Layout::Mirror;
    std::vector<int> movable, obstacles;
    for (std::size_t i = 0; i < l.pieces.size(); ++i) {
        const Piece& p = l.pieces[i];
        // The player's unit is not moved here, because PlaceStart chooses its cell after each
        // change.
        if (!OnBoard(l, p.cell) || (p.kind == PieceKind::Unit && p.isMainPlayer)) continue;
        movable.push_back(static_cast<int>(i));
        if (p.kind == PieceKind::Obstacle) obstacles.push_back(static_cast<int>(i));
    }
    // 0 and 1 add, 2 and 3 remove, 4 to 9 move. With no obstacle to remove, 2 and 3 become moves
    // as well.
    const int what = Random(r, 10);
    std::vector<Vec2Int> free = FreeCells(l, Taken(l));
    if (free.empty()) return l;
    const Vec2Int to = free[Random(r, static_cast<int>(free.size()))];
    const auto isFree = [&](Vec2Int c) { return std::find(free.begin(), free.end(), c) != free.end(); };
    if (what < 2) {  // add an obstacle (and its mirror)
        AddObstacle(l, to);
        // `free` dates from before the first insertion, so a block on the middle column needs the
        // explicit test to keep it from being added twice.
        if (mirror && Mirrored(l, to) != to && isFree(Mirrored(l, to))) AddObstacle(l, Mirrored(l, to));
    } else if (what < 4 && !obstacles.empty()) {  // remove one (and its mirror)
        // The cell is copied because the erase shifts the pieces; the mirror is then looked up
        // afresh by cell, not by an old index.
        const Vec2Int at = l.pieces[obstacles[Random(r, static_cast<int>(obstacles.size()))]].cell;
        l.pieces.erase(l.pieces.begin() + ObstacleAt(l, at));
        if (mirror)
            if (const int m = ObstacleAt(l, Mirrored(l, at)); m >= 0) l.pieces.erase(l.pieces.begin() + m);
    } else if (!movable.empty()) {  // move a piece
        const int i = movable[Random(r, static_cast<int>(movable.size()))];
        const Vec2Int from = l.pieces[i].cell;
        // Under Mirror an obstacle moves together with its twin. One on the middle column, or
        // without a twin, moves alone.
        const int partner = mirror && l.pieces[i].kind == PieceKind::Obstacle ? ObstacleAt(l, Mirrored(l, from)) : -1;
        if (partner >= 0 && partner != i) {
            // A pair cannot land on the middle column, where both blocks would share one cell.
            if (Mirrored(l, to) == to || !isFree(Mirrored(l, to))) return l;
            l.pieces[partner].cell = Mirrored(l, to);
        }
        l.pieces[i].cell = to;
    }
    return l;
}

// The cheaper measures for the search steps. They skip the idle pieces, which PruneIdle depends
// on, so pruning needs other options.
MeasureOptions Quick(const DesignOptions& o) {
    MeasureOptions m;
    m.maxStates = o.maxStates;
    m.players = 300;
    m.idlePieces = false;
    return m;
}

}  // namespace

// Compares against NameOf, so the spellings live in one place; a new layout must join both this
// list and that switch. `layout` is untouched when nothing matches.
bool LayoutOfName(const std::string& name, Layout& layout) {
    for (Layout l : {Layout::Scatter, Layout::Rooms, Layout::Lanes, Layout::Choke, Layout::Mirror})
        if (name == NameOf(l)) {
            layout = l;
            return true;
        }
    return false;
}

const char* NameOf(Layout layout) {
    switch (layout) {
        case Layout::Scatter: return "scatter";
        case Layout::Rooms: return "rooms";
        case Layout::Lanes: return "lanes";
        case Layout::Choke: return "choke";
        case Layout::Mirror: return "mirror";
    }
    return "?";
}

double ScoreOf(const LevelMeasures& m, const DesignOptions& o) {
    // A level that cannot be measured or won, or that has endless or faulty swipes, gets a value
    // far below what the terms below can reach; DesignLevel tells it apart with a cut at -1e8.
    if (!m.measured() || m.par < 0 || m.endless > 0 || m.faults > 0) return -1e9;
    double score = 0;
    // The distance outside the window, 0 inside it: with parMin 14, a par of 12 is a gap of 2 and
    // costs 30.
    const int gap = m.par < o.parMin ? o.parMin - m.par : m.par > o.parMax ? m.par - o.parMax : 0;
    score -= 15.0 * gap;
    // Collecting every star should take at least two swipes more than the par. With par 15, a star
    // par of 16 costs 10, 17 earns 8, and 18 or more earns the cap of 12.
    if (o.pieces.stars > 0) score += m.starPar < 0 ? -200.0 : m.starPar < m.par + 2 ? -10.0 : 4.0 * std::min(m.starPar - m.par, 3);
    // The rewards are capped so that one strong trait cannot outweigh the rest: dead ground earns
    // at most 24 and traps at most 9.
    score += 40.0 * std::min(m.deadShare, 0.6);
    score += 60.0 * std::min(m.trapRate, 0.15);
    score -= 300.0 * m.randomWin + 100.0 * m.selfAvoidingWin + 60.0 * m.greedyWin;
    // A single shortest route costs nothing, three cost 16, and six or more cost the full 40.
    score -= 8.0 * static_cast<double>(std::min<uint64_t>(m.routes - 1, 5));
    score += 3.0 * std::min(m.awaySwipes, 6);
    score -= 40.0 * m.repeatShare;
    score += 5.0 * std::min(1.0, static_cast<double>(m.reachable) / 500.0);
    if (o.lastChapter) score -= 25.0 * static_cast<double>(LastChapterShortfalls(m).size());
    return score;
}

double LookOf(const content::LevelData& level) {
    std::set<std::pair<int, int>> blocks;
    for (const Piece& p : level.pieces)
        if (p.kind == PieceKind::Obstacle) blocks.insert({p.cell.x, p.cell.y});
    int alone = 0;
    // Only the four straight neighbours count, not diagonals. Blocks at (1,1), (1,2) and (4,4)
    // leave one alone, for -6.
    for (const auto& [x, y] : blocks)
        alone += !blocks.count({x + 1, y}) && !blocks.count({x - 1, y}) && !blocks.count({x, y + 1}) && !blocks.count({x, y - 1});
    return -6.0 * alone;
}

// Solves all candidate starts in one graph instead of one graph per cell. The level is changed
// only on success.
bool PlaceStart(content::LevelData& level, const DesignOptions& o) {
    const int player = PlayerIndex(level);
    if (player < 0) return false;
    const std::vector<Vec2Int> free = FreeCells(level, Taken(level, player));
    if (free.empty()) return false;
    Board board;
    std::string error;
    if (!MakeBoard(level, board, error)) return false;
    Rules rules(board);
    const Outcome at = rules.Start();
    if (at.result != Result::Rest) return false;
    std::vector<State> starts;
    // Each start copies the board at rest and changes nothing but the player's cell. The cells
    // differ, so BuildGraphFrom drops none as a repeat and state i of the graph stays the start on
    // free[i].
    for (Vec2Int c : free) {
        State s = at.state;
        s.unit[board.player] = static_cast<uint16_t>(board.Cell(c.x, c.y));
        starts.push_back(s);
    }
    const Graph g = BuildGraphFrom(board, starts, o.maxStates);
    if (!g.complete) return false;
    const std::vector<uint32_t> distance = DistanceToWin(g, false);
    int best = -1;
    uint32_t bestDistance = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const uint32_t d = distance[i];
        if (d == kUnreachable) continue;
        const bool inWindow = d <= static_cast<uint32_t>(o.parMax), bestIn = bestDistance <= static_cast<uint32_t>(o.parMax);
        // Inside parMax the farthest start wins; if none is inside, the nearest one does. With
        // parMax 25, distances 10, 20 and 30 pick 20, while 30 and 40 pick 30. Ties keep the
        // earlier cell. parMin plays no part here and is left to ScoreOf.
        if (best < 0 || (inWindow && (!bestIn || d > bestDistance)) || (!inWindow && !bestIn && d < bestDistance)) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    if (best < 0) return false;
    level.pieces[player].cell = free[best];
    return true;
}

void PruneIdle(content::LevelData& level, const MeasureOptions& options) {
    for (;;) {
        // Measured again after each removal, because taking one obstacle away can give another one
        // work to do. The loop ends since each pass removes a piece.
        const LevelMeasures m = MeasureLevel(level, options);
        if (!m.measured() || m.idleObstacles.empty()) return;
        const int id = m.idleObstacles.front().id;
        level.pieces.erase(std::find_if(level.pieces.begin(), level.pieces.end(), [id](const Piece& p) { return p.id == id; }));
    }
}

content::LevelData SeedBoard(const DesignOptions& o, std::mt19937_64& random) {
    PieceSet set = o.pieces;
    // ProposeBoard is asked for no obstacles; they come from the layout instead.
    set.obstacles = 0;
    content::LevelData level = ProposeBoard(o.width, o.height, set, random);
    // Direction flags come in the two kinds a player can read at a glance: across only, or up and down only.
    for (Piece& p : level.pieces)
        if (p.kind == PieceKind::Unit && !(p.up && p.down && p.left && p.right)) {
            const bool across = Random(random, 2) == 0;
            p.up = p.down = !across;
            p.left = p.right = across;
        }
    const std::vector<uint8_t> taken = Taken(level);
    // Layout cells that fall on a piece are dropped, not moved. The bounds test matters on small
    // boards: at height 1 the half wall of Rooms lands on row 1, which does not exist.
    for (const auto& [x, y] : LayoutCells(o, random))
        if (x >= 0 && y >= 0 && x < o.width && y < o.height && !taken[Index(level, {x, y})] && ObstacleAt(level, {x, y}) < 0) AddObstacle(level, {x, y});
    return level;
}

Design DesignLevel(const DesignOptions& o, std::mt19937_64& random, const std::function<void(int, double)>& progress) {
    Design best;
    const MeasureOptions quick = Quick(o);
    for (int restart = 0; restart < o.restarts; ++restart) {
        content::LevelData level;
        bool placed = false;
        // A restart gets 20 seed boards to find a winnable start; if none has one, it is skipped
        // without a call to `progress`.
        for (int seed = 0; seed < 20 && !placed; ++seed) {
            level = SeedBoard(o, random);
            placed = PlaceStart(level, o);
        }
        if (!placed) continue;
        double score = ScoreOf(MeasureLevel(level, quick), o) + o.lookWeight * LookOf(level);
        for (int step = 0; step < o.steps; ++step) {
            content::LevelData next = Mutate(level, o, random);
            // A change that leaves no winnable start, or too large a space, still uses up a step.
            if (!PlaceStart(next, o)) continue;
            const double s = ScoreOf(MeasureLevel(next, quick), o) + o.lookWeight * LookOf(next);
            // Equal scores are accepted too, so the search can drift across boards of the same
            // worth instead of stopping at the first plateau.
            if (s >= score) {
                level = std::move(next);
                score = s;
            }
        }
        // Pruning can leave a block standing alone, so each restart's board is judged as it will be kept.
        MeasureOptions full;
        full.maxStates = o.maxStates;
        PruneIdle(level, full);
        LevelMeasures measured = MeasureLevel(level, full);
        score = measured.measured() ? ScoreOf(measured, o) + o.lookWeight * LookOf(level) : -1e9;
        if (progress) progress(restart, score);
        // The cut lies between real scores and the -1e9 of a refused board, which LookOf may have
        // shifted a little. If no restart passes it, `found` stays false.
        if (score > -1e8 && (!best.found || score > best.score)) {
            best.found = true;
            best.level = level;
            best.measures = std::move(measured);
            best.score = score;
        }
    }
    return best;
}

}  // namespace ws::solver
