#include "app/CatalogueBar.h"

#include <algorithm>
#include <cstdio>

#include "solver/Bar.h"
#include "solver/Measures.h"

namespace ws::app {

using content::PieceKind;

bool WithoutIdea(const std::string& idea, content::LevelData& level) {
    auto& pieces = level.pieces;
    const auto drop = [&](auto&& test) { pieces.erase(std::remove_if(pieces.begin(), pieces.end(), test), pieces.end()); };
    if (idea == "obstacles") drop([](const content::Piece& p) { return p.kind == PieceKind::Obstacle; });
    else if (idea == "helpers") drop([](const content::Piece& p) { return p.kind == PieceKind::Unit && !p.isMainPlayer; });
    else if (idea == "flags")
        for (auto& p : pieces) p.up = p.down = p.left = p.right = true;
    else if (idea == "batteries") {  // one battery left
        bool first = true;
        drop([&](const content::Piece& p) {
            if (p.kind != PieceKind::Battery) return false;
            const bool keep = first;
            first = false;
            return !keep;
        });
    } else if (idea == "pads") drop([](const content::Piece& p) { return p.kind == PieceKind::Transporter; });
    else if (idea == "switches") drop([](const content::Piece& p) { return p.kind == PieceKind::Switch; });  // the walls stay as they start
    else return false;
    return true;
}

std::vector<std::string> CheckCatalogueBar(const content::Catalogue& c) {
    const solver::Bar& bar = solver::kBar;
    std::vector<std::string> faults;
    std::vector<solver::LevelMeasures> measured(c.data.size());
    for (std::size_t i = 0; i < c.data.size(); ++i) {
        if (!c.data[i]) continue;
        measured[i] = solver::MeasureLevel(*c.data[i]);
        if (!measured[i].measured()) {
            faults.push_back(c.files[i] + ": bar: not measured: it " + measured[i].error);
            continue;
        }
        for (const std::string& s : solver::CatalogueShortfalls(static_cast<int>(i), measured[i], bar)) faults.push_back(c.files[i] + ": bar: " + s);
    }
    const auto ok = [&](int id) { return id >= 0 && id < static_cast<int>(c.data.size()) && c.data[id] && measured[id].measured(); };
    const bool named = c.chapters.size() > 1 || (c.chapters.size() == 1 && !c.chapters[0].title.empty());
    for (std::size_t k = 0; k < c.chapters.size(); ++k) {
        const content::Chapter& ch = c.chapters[k];
        const std::string name = "chapter " + std::to_string(k + 1) + (ch.title.empty() ? "" : " (" + ch.title + ")");
        const int last = ch.first + ch.count - 1;
        if (named && (ch.count < bar.chapterMin || ch.count > bar.chapterMax) && ok(last))
            faults.push_back(c.files[last] + ": bar: " + name + " ends here after " + std::to_string(ch.count) + " levels; a chapter holds " +
                             std::to_string(bar.chapterMin) + " to " + std::to_string(bar.chapterMax));
        std::vector<double> place, dead;
        int previous = -1;
        for (int id = ch.first; id <= last; ++id) {
            if (!ok(id)) continue;
            const solver::LevelMeasures& m = measured[id];
            if (previous >= 0 && m.par < measured[previous].par)
                faults.push_back(c.files[id] + ": bar: par " + std::to_string(m.par) + " falls below the " + std::to_string(measured[previous].par) +
                                 " of the level before it in " + name);
            previous = id;
            place.push_back(id);
            dead.push_back(m.deadShare);
            if (k + 1 == c.chapters.size() && named)
                for (const std::string& s : solver::LastChapterShortfalls(m, bar)) faults.push_back(c.files[id] + ": bar: last chapter: " + s);
        }
        if (named && place.size() > 2 && solver::RankCorrelation(place, dead) <= 0 && ok(last)) {
            char r[32];
            std::snprintf(r, sizeof r, "%.2f", solver::RankCorrelation(place, dead));
            faults.push_back(c.files[last] + ": bar: the share of dead boards does not rise along " + name + " (rank correlation " + r + ")");
        }
        if (!ch.idea.empty() && ok(ch.first)) {
            content::LevelData without = *c.data[ch.first];
            if (!WithoutIdea(ch.idea, without)) {
                faults.push_back(c.files[ch.first] + ": bar: " + name + " brings the idea '" + ch.idea +
                                 "', which is none of obstacles, helpers, flags, batteries, pads, switches");
                continue;
            }
            solver::MeasureOptions quick;
            quick.idlePieces = false;
            quick.players = 0;
            const solver::LevelMeasures m = solver::MeasureLevel(without, quick);
            // Batteries are errands, not aids: with fewer the level is shorter, and what counts is that it changes.
            const int with = measured[ch.first].par;
            const bool idle = ch.idea == "batteries" ? m.par == with : m.par >= 0 && m.par <= with;
            if (m.measured() && idle)
                faults.push_back(c.files[ch.first] + ": bar: opens " + name + " with " + ch.idea + ", but without them it takes " +
                                 std::to_string(m.par) + " swipes, " + (ch.idea == "batteries" ? "the same" : "no more") + " than with them");
        }
    }
    return faults;
}

}  // namespace ws::app
