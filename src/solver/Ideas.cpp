/*
 * Ties each idea's name to three things: a test for its pieces, an edit that takes them out, and a
 * rule that compares par before and after the edit. A caller is expected to measure the level,
 * strip a copy with WithoutIdea, measure that, and pass both pars to NeedsIdea. WithoutIdea
 * changes the level it is given, so the original has to be kept elsewhere.
 */
#include "solver/Ideas.h"

#include <algorithm>
#include <map>
#include <set>

namespace ws::solver {

using content::Piece;
using content::PieceKind;

namespace {

bool Inside(const content::LevelData& level, Vec2Int c) { return c.x >= 0 && c.y >= 0 && c.x < level.width && c.y < level.height; }

// Pads on the board whose end point is a pad off it: they take units in and send none on.
std::vector<const Piece*> OneWayArrivals(const content::LevelData& level) {
    // When two pieces share an id the later one is kept, and a pad whose end point matches no
    // piece is not an arrival.
    std::map<int, const Piece*> byId;
    for (const Piece& p : level.pieces) byId[p.id] = &p;
    std::vector<const Piece*> out;
    for (const Piece& p : level.pieces) {
        if (p.kind != PieceKind::Transporter || !Inside(level, p.cell)) continue;
        const auto end = byId.find(p.endPoint);
        if (end != byId.end() && end->second->kind == PieceKind::Transporter && !Inside(level, end->second->cell)) out.push_back(&p);
    }
    return out;
}

int Count(const content::LevelData& level, PieceKind kind) {
    return static_cast<int>(std::count_if(level.pieces.begin(), level.pieces.end(), [&](const Piece& p) { return p.kind == kind; }));
}

// Removes every piece of `kind` after the first `keep` of them.
void KeepFirst(content::LevelData& level, PieceKind kind, int keep) {
    auto& pieces = level.pieces;
    // The count goes down only for pieces of the kind, since && stops before it for others. With
    // keep at 1, the first match tests 1 <= 0 and stays, the second tests 0 <= 0 and goes.
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.kind == kind && keep-- <= 0; }), pieces.end());
}

}  // namespace

const std::vector<std::string>& IdeaNames() {
    // A name added here also needs a branch in UsesIdea and in WithoutIdea, which both return
    // false for a name they do not match.
    static const std::vector<std::string> names = {"obstacles", "helpers", "flags", "batteries", "pads", "one-way", "switches", "two-switches"};
    return names;
}

bool KnownIdea(const std::string& idea) {
    const auto& names = IdeaNames();
    return std::find(names.begin(), names.end(), idea) != names.end();
}

bool UsesIdea(const std::string& idea, const content::LevelData& level) {
    const auto any = [&](auto&& test) { return std::any_of(level.pieces.begin(), level.pieces.end(), test); };
    if (idea == "obstacles") return Count(level, PieceKind::Obstacle) > 0;
    if (idea == "helpers") return any([](const Piece& p) { return p.kind == PieceKind::Unit && !p.isMainPlayer; });
    if (idea == "flags") return any([](const Piece& p) { return p.kind == PieceKind::Unit && !(p.up && p.down && p.left && p.right); });
    if (idea == "batteries") return Count(level, PieceKind::Battery) > 1;
    if (idea == "pads") return Count(level, PieceKind::Transporter) > 0;
    if (idea == "one-way") return !OneWayArrivals(level).empty();
    if (idea == "switches") return Count(level, PieceKind::Switch) > 0;
    if (idea == "two-switches") return Count(level, PieceKind::Switch) > 1;
    return false;
}

// The main player's unit is never dropped, even when one of its own directions is off. Dropping
// nothing still returns true, because the result only tells whether the name was matched.
bool WithoutIdea(const std::string& idea, content::LevelData& level) {
    auto& pieces = level.pieces;
    const auto drop = [&](auto&& test) { pieces.erase(std::remove_if(pieces.begin(), pieces.end(), test), pieces.end()); };
    if (idea == "obstacles") drop([](const Piece& p) { return p.kind == PieceKind::Obstacle; });
    else if (idea == "helpers") drop([](const Piece& p) { return p.kind == PieceKind::Unit && !p.isMainPlayer; });
    else if (idea == "flags") drop([](const Piece& p) { return p.kind == PieceKind::Unit && !p.isMainPlayer && !(p.up && p.down && p.left && p.right); });
    else if (idea == "batteries") KeepFirst(level, PieceKind::Battery, 1);
    else if (idea == "pads") drop([](const Piece& p) { return p.kind == PieceKind::Transporter; });
    else if (idea == "one-way") {
        // Ids are collected before anything is erased, because OneWayArrivals returns pointers
        // into the same vector. With pad 5 sending to 6 and 6 to anchor 7, the arrival gives 6 and
        // 7, and the loop adds 5.
        std::set<int> gone;  // each arrival, its anchor off the board, and the pads sending to it
        for (const Piece* a : OneWayArrivals(level)) gone.insert({a->id, a->endPoint});
        for (const Piece& p : pieces)
            if (p.kind == PieceKind::Transporter && gone.count(p.endPoint) && Inside(level, p.cell)) gone.insert(p.id);
        drop([&](const Piece& p) { return p.kind == PieceKind::Transporter && gone.count(p.id); });
    } else if (idea == "switches") drop([](const Piece& p) { return p.kind == PieceKind::Switch; });  // the walls stay as they start
    else if (idea == "two-switches") KeepFirst(level, PieceKind::Switch, 1);
    else return false;
    return true;
}

// A negative parWithout means the stripped level cannot be completed. With par 12, an aid is
// needed at -1 or 15 but not at 12 or 10, while batteries are needed at 9 as well.
bool NeedsIdea(const std::string& idea, int par, int parWithout) {
    if (idea == "batteries") return parWithout != par;
    return parWithout < 0 || parWithout > par;
}

}  // namespace ws::solver
