/*
 * Turns the text of the level list into a Catalogue, loading the board files it names through
 * LoadLevelFile. LoadCatalogue reads the text and hands it to ParseCatalogue, which takes the
 * menu, the levels, the chapters and the ideas in that order; the last two index into what the
 * level loop filled. Problems are gathered as messages in the result, so one bad entry does not
 * stop the others from loading. A list that cannot be read or parsed, or has no "levels" array,
 * gives an error and no levels.
 */
#include "content/Catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/DataFolder.h"
#include "content/JsonText.h"
#include "content/LevelFile.h"

namespace ws::content {

namespace {
// A catalogue names files inside its own folder; an absolute path or a ".." step could read any file on
// the machine (and a JSON error would then quote it), so such a name is refused before anything is opened.
bool InsideFolder(const std::string& name) {
    const std::filesystem::path path(name);
    // The root tests are separate because on Windows "C:01.tmj" has a root name and "\01.tmj" a
    // root directory, yet neither counts as absolute.
    if (name.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Steps are compared whole: "a/../01.tmj" is refused even though it would end up inside, while
    // "sub/01.tmj" and "..01.tmj" pass.
    for (const auto& step : path)
        if (step == "..") return false;
    return true;
}

std::string OutsideMessage(const std::string& listPath, const std::string& field, const std::string& name) {
    return listPath + ": field " + field + ": \"" + name + "\" is not a file name inside the levels folder; it is not read";
}

// Appends only the messages, so those of the menu and of all levels stay in load order; the caller
// stores the board itself.
void Take(LevelFileResult& r, Catalogue& c) {
    c.errors.insert(c.errors.end(), r.errors.begin(), r.errors.end());
    c.faults.insert(c.faults.end(), r.faults.begin(), r.faults.end());
    c.warnings.insert(c.warnings.end(), r.warnings.begin(), r.warnings.end());
}

// "chapters": [{"title": "...", "levels": 10, "idea": "helpers"}, ...], in order; a list that does not
// add up is a fault and the levels stay in one chapter.
void ReadChapters(const nlohmann::json& list, const std::string& listPath, Catalogue& c) {
    const int levels = static_cast<int>(c.files.size());
    // Replaces whatever chapters were already collected, so a fault in a late entry never leaves a
    // partial list.
    const auto whole = [&] { c.chapters = {Chapter{"", 0, levels}}; };
    if (!list.contains("chapters")) return whole();
    const nlohmann::json& chapters = list["chapters"];
    if (!chapters.is_array()) {
        c.faults.push_back(listPath + ": field chapters: is not a list; expected [{\"title\": \"...\", \"levels\": 10}, ...]");
        return whole();
    }
    // The running sum of the counts is each chapter's first level: counts of 10 and 8 start at 0
    // and 10.
    int first = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const nlohmann::json& ch = chapters[i];
        const std::string where = listPath + ": field chapters: entry " + std::to_string(i);
        // The order of the tests matters, since a value is read only once its type is known. The
        // range is checked as long long, before the cast to int could cut a huge number down to a
        // plausible one.
        if (!ch.is_object() || !ch.contains("title") || !ch["title"].is_string() || !ch.contains("levels") || !ch["levels"].is_number_integer() ||
            ch["levels"].get<long long>() < 1 || ch["levels"].get<long long>() > levels) {
            c.faults.push_back(where + ": expected {\"title\": \"...\", \"levels\": N} with N from 1 to the number of levels");
            return whole();
        }
        Chapter chapter{ch["title"].get<std::string>(), first, static_cast<int>(ch["levels"].get<long long>())};
        if (ch.contains("idea") && !ch["idea"].is_string()) c.faults.push_back(where + ": field idea: is not a text; expected \"idea\": \"helpers\"");
        else if (ch.contains("idea") && first < levels) c.ideas[first] = ch["idea"].get<std::string>();
        first += chapter.count;
        c.chapters.push_back(chapter);
    }
    if (first != levels) {
        c.faults.push_back(listPath + ": field chapters: they hold " + std::to_string(first) + " levels, but the list names " + std::to_string(levels));
        return whole();
    }
}

// "ideas": {"file.tmj": "idea", ...}: the level that introduces each idea, named by its entry in "levels".
void ReadIdeas(const nlohmann::json& list, const std::string& listPath, const std::filesystem::path& dir, Catalogue& c) {
    if (!list.contains("ideas")) return;
    const nlohmann::json& ideas = list["ideas"];
    if (!ideas.is_object()) {
        c.faults.push_back(listPath + ": field ideas: is not an object; expected {\"file.tmj\": \"idea\", ...}");
        return;
    }
    for (const auto& [file, idea] : ideas.items()) {
        const std::string where = listPath + ": field ideas: entry \"" + file + "\"";
        if (!idea.is_string()) {
            c.faults.push_back(where + ": is not a text; expected the name of an idea, such as \"helpers\"");
            continue;
        }
        // The path is joined exactly as ParseCatalogue joined it, so equal names give equal
        // strings. A file listed twice gets the idea at its first place only.
        const auto at = std::find(c.files.begin(), c.files.end(), (dir / file).string());
        // With an empty folder, an empty key would join to an empty path and match the blank slot
        // of a refused entry.
        if (file.empty() || at == c.files.end()) {
            c.faults.push_back(where + ": names no level of the list \"levels\"");
            continue;
        }
        std::string& slot = c.ideas[static_cast<std::size_t>(at - c.files.begin())];
        // Naming the same idea in both places is accepted; a different one is a fault and the
        // chapter's idea stays.
        if (!slot.empty() && slot != idea.get<std::string>())
            c.faults.push_back(where + ": the level already introduces '" + slot + "' as its chapter's idea; a level brings one idea");
        else slot = idea.get<std::string>();
    }
}

}  // namespace

Catalogue LoadCatalogue(const std::string& folder) {
    const std::string listPath = (std::filesystem::path(folder) / "catalogue.json").string();
    std::ifstream in(listPath);
    if (!in) {
        Catalogue catalogue;
        catalogue.errors.push_back(listPath + ": cannot be read; no levels are loaded");
        return catalogue;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseCatalogue(text.str(), listPath, folder);
}

Catalogue ParseCatalogue(const std::string& text, const std::string& listPath, const std::string& folder) {
    Catalogue catalogue;
    const std::filesystem::path dir(folder);
    std::string error;
    const std::optional<nlohmann::json> parsed = ParseJsonText(text, listPath, error);
    if (!parsed) {
        catalogue.errors.push_back(error + "; no levels are loaded");
        return catalogue;
    }
    const nlohmann::json& list = *parsed;
    if (!list.is_object() || !list.contains("levels") || !list["levels"].is_array()) {
        catalogue.errors.push_back(listPath + ": field levels: missing; expected {\"menu\": \"menu.tmj\", \"levels\": [\"01.tmj\", ...]}");
        return catalogue;
    }
    if (list.contains("menu") && list["menu"].is_string() && !InsideFolder(list["menu"].get<std::string>())) {
        catalogue.errors.push_back(OutsideMessage(listPath, "menu", list["menu"].get<std::string>()));
    } else if (list.contains("menu") && list["menu"].is_string()) {
        auto menu = LoadLevelFile((dir / list["menu"].get<std::string>()).string());
        Take(menu, catalogue);
        catalogue.menu = menu.level;
    } else {
        catalogue.errors.push_back(listPath + ": field menu: missing; the home menu needs its board");
    }
    // Every pass adds exactly one element to each of the four lists, which keeps them parallel and
    // makes levels.size() the index of the current entry. In ["01.tmj", 7, "03.tmj"] the 7 leaves
    // a blank at 1, and the third board keeps ID 2.
    for (const auto& entry : list["levels"]) {
        if (!entry.is_string()) {
            catalogue.errors.push_back(listPath + ": field levels: entry " + std::to_string(catalogue.levels.size()) + " is not a file name");
            catalogue.levels.push_back(nullptr);
            catalogue.files.emplace_back();
            catalogue.data.emplace_back();
            catalogue.titles.emplace_back();
            continue;
        }
        if (!InsideFolder(entry.get<std::string>())) {
            catalogue.errors.push_back(OutsideMessage(listPath, "levels: entry " + std::to_string(catalogue.levels.size()), entry.get<std::string>()));
            catalogue.levels.push_back(nullptr);
            catalogue.files.emplace_back();
            catalogue.data.emplace_back();
            catalogue.titles.emplace_back();
            continue;
        }
        const std::string file = (dir / entry.get<std::string>()).string();
        auto level = LoadLevelFile(file);
        Take(level, catalogue);
        catalogue.levels.push_back(level.level);
        // Kept even when the loader refuses the file, so an entry in "ideas" can still name that
        // level.
        catalogue.files.push_back(file);
        catalogue.data.push_back(level.data);
        catalogue.titles.push_back(level.level ? level.title : std::string());
    }
    // Must be sized before the two readers, which write by index. Chapters go first because
    // ReadIdeas checks its entries against the ideas they set.
    catalogue.ideas.assign(catalogue.files.size(), std::string());
    ReadChapters(list, listPath, catalogue);
    ReadIdeas(list, listPath, dir, catalogue);
    return catalogue;
}

std::string DefaultLevelsFolder() {
    // A variable set to nothing counts as not set.
    if (const char* env = std::getenv("WARPSLIDE_LEVELS"); env && *env) return env;
    const DataLookup data = FindDataFolder();
    // Without the test, a missing data folder would yield the relative path "levels" instead of an
    // empty result.
    return data.folder.empty() ? std::string() : (std::filesystem::path(data.folder) / "levels").string();
}

}  // namespace ws::content
