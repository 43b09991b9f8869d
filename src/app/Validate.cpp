// The validate command: reads level files the way the game does and reports every fault, then proves
// each level with the solver; a catalogue is held to the bar as well (solver/Bar.h).
#include <cstdio>
#include <filesystem>

#include "app/CatalogueBar.h"
#include "app/Commands.h"
#include "app/Prove.h"
#include "content/Catalogue.h"
#include "content/LevelFile.h"

namespace ws::app {

int ValidateLevels(const std::vector<std::string>& paths, const solver::SearchLimits& limits) {
    int faults = 0, files = 0;
    // A fault the game plays through is a fault all the same.
    const auto report = [&](const std::vector<std::string>& errors, const std::vector<std::string>& playable,
                            const std::vector<std::string>& warnings) {
        for (const auto* list : {&errors, &playable}) {
            for (const auto& e : *list) std::fprintf(stderr, "error: %s\n", e.c_str());
            faults += static_cast<int>(list->size());
        }
        for (const auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    };
    for (const std::string& path : paths) {
        if (std::filesystem::is_directory(path)) {
            const auto catalogue = content::LoadCatalogue(path);
            report(catalogue.errors, catalogue.faults, catalogue.warnings);
            files += static_cast<int>(catalogue.levels.size()) + (catalogue.menu ? 1 : 0);
            for (std::size_t i = 0; i < catalogue.data.size(); ++i)
                if (catalogue.data[i]) report(ProveLevel(catalogue.files[i], *catalogue.data[i], limits), {}, {});
            report(CheckCatalogueBar(catalogue), {}, {});
        } else {
            const auto level = content::LoadLevelFile(path);
            report(level.errors, level.faults, level.warnings);
            if (level.data) report(ProveLevel(path, *level.data, limits), {}, {});
            ++files;
        }
    }
    std::printf("%d file%s checked, %d fault%s\n", files, files == 1 ? "" : "s", faults, faults == 1 ? "" : "s");
    return faults == 0 ? 0 : 1;
}

}  // namespace ws::app
