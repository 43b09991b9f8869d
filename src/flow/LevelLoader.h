// The level catalogue: keeps one board alive as a copy of a level template, replaces it on request,
// reloads the current level, brings back the menu board and reports a finished level.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Channel.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace ws {

class GameObject;

class LevelLoader : public Component {
public:
    using LevelList = std::vector<TemplatePtr>;  // an empty entry is a null pointer

    static inline ClassChannel<int()> GetCurrentLevelID;
    static inline ClassChannel<int()> GetMaxLevelTotal;
    static inline ClassChannel<LevelList*()> GetAllLevels;
    static inline ClassChannel<void(int)> LoadLevelByID;
    static inline OwnedChannel<LevelLoader, void()> completedThisLevel;  // anyone raises; only the loader listens
    static inline ClassChannel<void()> LoadMenuLevel;
    static inline ClassChannel<std::string(int)> GetLevelTitle;  // "" when the level has none
    static inline ClassChannel<int(int)> GetLevelPar;            // the fewest swipes; -1 when not stated
    // The level in play built afresh at its start, quietly: no try counted, no load announced, the music
    // goes on. The new board, or nullptr when there is no level in play.
    static inline ClassChannel<GameObject*()> RebuildCurrentLevel;

    // Set by the level author.
    Ref<GameObject> LoadedLevelHolder;
    LevelList AllLevels;
    TemplatePtr MenuLevel;
    std::vector<std::string> LevelTitles;  // in the order of AllLevels
    std::vector<int> LevelPars;            // likewise; -1 where the author stated none

    int32_t CurrentLoadedLevelID = 0;
    Ref<GameObject> CurrentSpawnedLevel;

    // Why the loader refuses a level request (a negative ID, a catalogue without levels), or nullptr.
    static const char* Refusal(int id, std::optional<int> levelCount);
    // Every other handler of LoadLevelByID ignores a request the loader refuses, so it changes nothing.
    static bool Refuses(int id) { return Refusal(id, GetMaxLevelTotal.Ask()) != nullptr; }

    void LoadLevel(int id);
    void ResetLevel();
    int GetLevelID();
    int GetMaxNumberOfLevel();
    LevelList* AllLevelList();
    void ProcessLevelComplete();
    void _LoadMenuLevel();
    GameObject* RebuildLevel();
    std::string LevelTitle(int id);
    int LevelPar(int id);

protected:
    void OnEnable() override;
    void OnStart() override;
};

}  // namespace ws
