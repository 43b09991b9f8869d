/*
 * Recounts the earned stars from the saved statuses whenever it is enabled, so the label keeps no
 * tally of its own.
 */
#include "ui/StarTally.h"

#include "flow/LevelLoader.h"
#include "persistence/SaveDataManager.h"

namespace ws {

std::string StarTally::Describe(int earned, int total) {
    return "Stars: " + std::to_string(earned) + " of " + std::to_string(total);
}

void StarTally::OnEnable() {
    Text* label = Label.get();
    if (!label) return;
    const int total = LevelLoader::GetMaxLevelTotal.Ask().value_or(0);
    SaveDataManager* save = SaveDataManager::instance.get();
    int earned = 0;
    // Without save data the loop is skipped and the label reads 0.
    for (int id = 0; save && id < total; ++id) earned += save->ReadLevelStarStatus(id) == 1;
    label->text = Describe(earned, total);
}

}  // namespace ws
