// The game state and what follows a finished level: the star record, the popup and the selector buttons.
#include "flow/GameManager.h"

#include <optional>

#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "persistence/SaveDataManager.h"
#include "platform/Engine.h"
#include "ui/UIScreenManager.h"

namespace ws {

void GameManager::OnCreate() { instance.Claim(*this); }

void GameManager::OnStart() { engine().SetTargetFrameRate(60); }

void GameManager::OnEnable() {
    Listen<&GameManager::OnLevelCompleted>(LevelCompleted);
    Listen<&GameManager::OnLevelLoaded>(LevelLoad);
}

void GameManager::OnLevelLoaded() { gameState = GameState::LevelLoad; }

void GameManager::OnLevelCompleted(int levelID) {
    gameState = GameState::LevelCompleted;
    // Holds the finished board still until the next load puts the counter back to 0.
    GetInput::TaskRunning.Raise(1);

    const std::optional<int> current = LevelLoader::GetCurrentLevelID.Ask();
    const std::optional<int> total = LevelLoader::GetMaxLevelTotal.Ask();
    if (SaveDataManager* save = SaveDataManager::instance.get()) {
        if (LevelInfo::IsCollectedAllStar.Ask().value_or(false)) save->WriteLevelStarStatus(levelID, 1);
        // The next level is the player's from now on, whether or not Next is pressed before quitting.
        if (total && levelID >= 0 && levelID < *total - 1) save->UnlockLevel(levelID + 1);
    }

    // Only buttons of levels in the catalogue exist; an ID past the end (the last level built in its
    // place) has none to refresh.
    const auto refresh = [&](int id) {
        if (!total || (id >= 0 && id < *total)) UIScreenManager::UpdateBtn.Raise(id);
    };

    if (current && total && *current >= *total - 1) {
        UIScreenManager::OpenScreen.Raise(UiScreens::IGU_AllLevelComplete_Popup_1);
        refresh(levelID);
    } else {
        UIScreenManager::OpenScreen.Raise(UiScreens::IGU_LevelComplete_Popup_1);
        refresh(levelID);
        refresh(levelID + 1);
    }
}

}  // namespace ws
