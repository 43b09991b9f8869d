/*
 * Turns command-line words into loaded levels, trying each word as a folder, then as an existing
 * path, then as a level ID. Folders and IDs go through the catalogue, whose file index is the
 * level's ID; a path named alone gets -1. A level file that fails to load is still listed,
 * carrying its errors, so the caller decides what to do with it; only a target that cannot be
 * resolved stops the whole call. Levels are appended, so those found before a failure remain in
 * the output.
 */
#include "app/LevelTargets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/LevelsFolder.h"
#include "content/Catalogue.h"
#include "content/LevelFile.h"

namespace ws::app {

namespace {

NamedLevel Read(const std::string& file, int id) {
    content::LevelFileResult r = content::LoadLevelFile(file);
    return {id, file, r.title, r.data, r.errors};
}

bool AddFolder(const std::string& folder, std::vector<NamedLevel>& out, std::string& error) {
    const content::Catalogue catalogue = content::LoadCatalogue(folder);
    // Errors alone do not refuse the folder: as long as the catalogue names some files, they are
    // read and each reports its own faults.
    if (catalogue.files.empty() && !catalogue.errors.empty()) {
        error = catalogue.errors.front();
        return false;
    }
    for (std::size_t i = 0; i < catalogue.files.size(); ++i)
        if (!catalogue.files[i].empty()) out.push_back(Read(catalogue.files[i], static_cast<int>(i)));
    return true;
}

}  // namespace

bool ResolveLevels(const std::string& levels, const std::vector<std::string>& targets, std::vector<NamedLevel>& out, std::string& error) {
    // The catalogue folder is looked up only when a target needs it: level files play from anywhere.
    std::string folder;
    if (targets.empty()) return ChooseLevelsFolder(levels, folder, error) && AddFolder(folder, out, error);
    for (const std::string& target : targets) {
        if (std::filesystem::is_directory(target)) {
            if (!AddFolder(target, out, error)) return false;
        } else if (std::filesystem::exists(target)) {
            out.push_back(Read(target, -1));
        } else if (!target.empty() && target.size() < 7 && std::all_of(target.begin(), target.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            // The folder is chosen once and kept for later IDs in the same call.
            if (folder.empty() && !ChooseLevelsFolder(levels, folder, error)) return false;
            const content::Catalogue catalogue = content::LoadCatalogue(folder);
            const auto id = static_cast<std::size_t>(std::stoi(target));
            if (id >= catalogue.files.size() || catalogue.files[id].empty()) {
                error = target + ": no level with this ID in " + folder + " (it has " + std::to_string(catalogue.files.size()) +
                        " levels, IDs 0 to " + std::to_string(static_cast<long>(catalogue.files.size()) - 1) + ")";
                return false;
            }
            out.push_back(Read(catalogue.files[id], static_cast<int>(id)));
        } else {
            error = target + ": no such level file, catalogue folder or level ID";
            return false;
        }
    }
    return true;
}

}  // namespace ws::app
