/*
 * Measures the levels of a catalogue and returns one line of text for each way they miss the bar.
 * The measures go into a list with the same indexes as the catalogue's data, files and ideas; the
 * chapter checks and then the idea checks read pars from it. Levels without data or without a
 * measure keep their slot and are passed over where a measure is needed. Indexes count from 0,
 * while the messages number levels and chapters from 1.
 */
#include "app/CatalogueBar.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "solver/Bar.h"
#include "solver/Ideas.h"
#include "solver/Measures.h"

namespace ws::app {

namespace {

// Each level that introduces an idea needs it (without the idea's pieces it cannot be completed or takes
// longer), no level before it uses those pieces, and no idea is introduced twice.
void CheckIdeas(const content::Catalogue& c, const std::vector<solver::LevelMeasures>& measured, std::vector<std::string>& faults) {
    // Idea to the index of the first level naming it; a repeat is reported but does not replace
    // that index.
    std::map<std::string, std::size_t> introduced;
    for (std::size_t i = 0; i < c.ideas.size(); ++i) {
        const std::string& idea = c.ideas[i];
        if (idea.empty() || !c.data[i]) continue;
        // An unknown name is left out of the map, so the last loop asks only about known ideas.
        if (!solver::KnownIdea(idea)) {
            std::string names;
            for (const std::string& n : solver::IdeaNames()) names += (names.empty() ? "" : ", ") + n;
            faults.push_back(c.files[i] + ": bar: introduces the idea '" + idea + "', which is none of " + names);
            continue;
        }
        if (const auto before = introduced.find(idea); before != introduced.end())
            faults.push_back(c.files[i] + ": bar: introduces " + idea + ", which level " + std::to_string(before->second + 1) + " already introduced");
        else introduced[idea] = i;
        // The idea is already in the map here, so earlier levels are still searched for its
        // pieces.
        if (!solver::UsesIdea(idea, *c.data[i])) {
            faults.push_back(c.files[i] + ": bar: introduces " + idea + ", but holds none of its pieces");
            continue;
        }
        if (!measured[i].measured()) continue;
        // The pieces are taken out of a copy; the catalogue's own level stays whole.
        content::LevelData without = *c.data[i];
        solver::WithoutIdea(idea, without);
        // Only par is compared below, so the idle-piece and player measures are switched off.
        solver::MeasureOptions quick;
        quick.idlePieces = false;
        quick.players = 0;
        const solver::LevelMeasures m = solver::MeasureLevel(without, quick);
        // A stripped level that yields no measure raises no fault: having no solution without the
        // idea also shows that it is needed.
        if (m.measured() && !solver::NeedsIdea(idea, measured[i].par, m.par))
            faults.push_back(c.files[i] + ": bar: introduces " + idea + ", but without it the level takes " + std::to_string(m.par) + " swipes, " +
                             (idea == "batteries" ? "the same" : "no more") + " than with it");
    }
    // An idea introduced at index 4 is looked for in levels 0 to 3.
    for (const auto& [idea, at] : introduced)
        for (std::size_t j = 0; j < at; ++j)
            if (c.data[j] && solver::UsesIdea(idea, *c.data[j]))
                faults.push_back(c.files[j] + ": bar: uses " + idea + " before level " + std::to_string(at + 1) + " (" +
                                 std::filesystem::path(c.files[at]).filename().string() + ") introduces it");
}

}  // namespace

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
    // The range test must come first, as the two lookups after it index by id.
    const auto ok = [&](int id) { return id >= 0 && id < static_cast<int>(c.data.size()) && c.data[id] && measured[id].measured(); };
    // A single untitled chapter counts as no division into chapters: of the checks in the loop
    // below, only the one on falling par then applies.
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
            // Compares with the nearest earlier measured level of the chapter, and equal pars
            // pass. For pars 8, 6, 7 only the 6 is reported, since it becomes the next level's
            // reference.
            if (previous >= 0 && m.par < measured[previous].par)
                faults.push_back(c.files[id] + ": bar: par " + std::to_string(m.par) + " falls below the " + std::to_string(measured[previous].par) +
                                 " of the level before it in " + name);
            previous = id;
            place.push_back(id);
            dead.push_back(m.deadShare);
            if (k + 1 == c.chapters.size() && named)
                for (const std::string& s : solver::LastChapterShortfalls(m, bar)) faults.push_back(c.files[id] + ": bar: last chapter: " + s);
        }
        // Needs at least three measured levels, as two would make a trend of a single step. Shares
        // of 0.3, 0.2, 0.1 correlate negatively with their places and are reported; so is a
        // correlation of exactly zero.
        if (named && place.size() > 2 && solver::RankCorrelation(place, dead) <= 0 && ok(last)) {
            char r[32];
            std::snprintf(r, sizeof r, "%.2f", solver::RankCorrelation(place, dead));
            faults.push_back(c.files[last] + ": bar: the share of dead boards does not rise along " + name + " (rank correlation " + r + ")");
        }
        if (named && k > 0 && c.ideas[ch.first].empty() && ok(ch.first))
            faults.push_back(c.files[ch.first] + ": bar: opens " + name + " with no new idea; name the idea it introduces in the catalogue's \"ideas\"");
    }
    // Runs after the measuring loop because it compares each stripped level with the par found
    // there.
    CheckIdeas(c, measured, faults);
    return faults;
}

}  // namespace ws::app
