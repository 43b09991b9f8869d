// The level catalogue: loads a level by ID in place of the live board, reloads it, brings back the menu
// board and reports a finished level.
#include "flow/LevelLoader.h"

#include <algorithm>
#include <string>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/ButtonClickHandler.h"

namespace ws {

void LevelLoader::OnEnable() {
    Listen<&LevelLoader::ResetLevel>(GetInput::ResetLevel);
    Listen<&LevelLoader::GetLevelID>(GetCurrentLevelID);
    Listen<&LevelLoader::LoadLevel>(LoadLevelByID);
    Listen(completedThisLevel.Subscribe<&LevelLoader::ProcessLevelComplete>(this));
    Listen<&LevelLoader::GetMaxNumberOfLevel>(GetMaxLevelTotal);
    Listen<&LevelLoader::AllLevelList>(GetAllLevels);
    Listen<&LevelLoader::_LoadMenuLevel>(LoadMenuLevel);
    Listen<&LevelLoader::LevelTitle>(GetLevelTitle);
    Listen<&LevelLoader::LevelPar>(GetLevelPar);
    Listen<&LevelLoader::RebuildLevel>(RebuildCurrentLevel);
}

void LevelLoader::OnStart() { LoadMenuLevel.Raise(); }

void LevelLoader::LoadLevel(int id) {
    // Refused before anything changes: the board, the try count and the requested ID stay as they are.
    if (const char* why = Refusal(id, GetMaxNumberOfLevel())) {
        engine().log().Warning("Cant load level with ID : " + std::to_string(id) + " ," + why);
        return;
    }

    if (AdManager* ads = AdManager::instance.get()) {
        ++ads->currentTotalTry;
        ads->CheckForInterstitialAD();
    }
    if (GameManager* manager = GameManager::instance.get()) manager->LevelLoad.Raise();

    CurrentLoadedLevelID = id;
    if (GameObject* board = CurrentSpawnedLevel.get()) board->Destroy();
    CurrentSpawnedLevel.Reset();

    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBgMusic();
    const int count = GetMaxNumberOfLevel();
    if (ButtonClickHandler* buttons = ButtonClickHandler::instance.get())
        if (GameObject* skip = buttons->LevelSkipBtn.get()) skip->SetActive(id < count - 1);  // the last level has no next

    const int index = std::min(id, count - 1);
    const TemplatePtr& level = AllLevels[static_cast<std::size_t>(index)];
    if (!level) {
        engine().log().Warning("Cant find level with ID : " + std::to_string(index) + " ,verify levels id");
        return;
    }
    CurrentSpawnedLevel = &engine().Instantiate(*level, LoadedLevelHolder.get());
}

const char* LevelLoader::Refusal(int id, std::optional<int> levelCount) {
    if (id < 0) return "level IDs start at 0";
    if (levelCount && *levelCount <= 0) return "the level list is empty";
    return nullptr;
}

void LevelLoader::ResetLevel() { LoadLevelByID.Raise(CurrentLoadedLevelID); }

int LevelLoader::GetLevelID() { return CurrentLoadedLevelID; }

int LevelLoader::GetMaxNumberOfLevel() { return static_cast<int>(AllLevels.size()); }

LevelLoader::LevelList* LevelLoader::AllLevelList() { return &AllLevels; }

GameObject* LevelLoader::RebuildLevel() {
    GameObject* board = CurrentSpawnedLevel.get();
    const LevelInfo* info = board ? board->GetComponent<LevelInfo>() : nullptr;
    if (!info || info->isMenuLevel || board->destroyPending()) return nullptr;
    const int count = GetMaxNumberOfLevel();
    if (CurrentLoadedLevelID < 0 || CurrentLoadedLevelID >= count) return nullptr;
    const TemplatePtr& level = AllLevels[static_cast<std::size_t>(CurrentLoadedLevelID)];
    if (!level) return nullptr;
    board->Destroy();
    GetInput::_ResetVariablesValues.Raise();  // the old board's steps end with it
    CurrentSpawnedLevel = &engine().Instantiate(*level, LoadedLevelHolder.get());
    return CurrentSpawnedLevel.get();
}

std::string LevelLoader::LevelTitle(int id) {
    return id >= 0 && static_cast<std::size_t>(id) < LevelTitles.size() ? LevelTitles[static_cast<std::size_t>(id)] : std::string();
}

int LevelLoader::LevelPar(int id) {
    return id >= 0 && static_cast<std::size_t>(id) < LevelPars.size() ? LevelPars[static_cast<std::size_t>(id)] : -1;
}

void LevelLoader::ProcessLevelComplete() {
    if (GameManager* manager = GameManager::instance.get()) manager->LevelCompleted.Raise(CurrentLoadedLevelID);
}

void LevelLoader::_LoadMenuLevel() {
    // The menu board comes back as it starts, even when it is the live one: a unit left standing on the
    // level-select or settings block would otherwise reach only the other side block, never play.
    if (GameObject* board = CurrentSpawnedLevel.get()) {
        board->Destroy();
        CurrentSpawnedLevel.Reset();
    }
    GetInput::_ResetVariablesValues.Raise();
    if (!MenuLevel) {
        engine().log().Warning("LevelLoader on " + gameObject().Path() + ": MenuLevel is not assigned, no menu board");
        return;
    }
    CurrentSpawnedLevel = &engine().Instantiate(*MenuLevel, LoadedLevelHolder.get());
}

}  // namespace ws
