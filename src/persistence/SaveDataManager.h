// The player's progress and the audio switches in the persistent store; every stored value goes through here.
#pragma once

#include <set>
#include <string>

#include "platform/Singleton.h"
#include "platform/Component.h"

namespace ws {

class SaveDataManager : public Component {
public:
    static inline Singleton<SaveDataManager> instance;

    const std::string currentUserLevel = "currentLevel";
    const std::string maxUnlockedLevel = "maxUnlockedLevel";
    const std::string userAudioSetting = "userAudioSetting";
    const std::string userMusicSetting = "userMusicSetting";
    const std::string levelStarStatus = "levelStarStatus";
    const std::string levelBestSwipes = "levelBestSwipes";  // absent until the level is first completed

    void WriteCurrentUserLevel(int value);
    int ReadCurrentUserLevel();
    void WriteMaxUnlockedLevel(int value);
    void UnlockLevel(int id);  // the highest unlocked level rises to id; it never falls here
    int ReadMaxUnlockedLevel();
    void WriteUserAudioSetting(int value);
    int ReadUserAudioSetting();
    void WriteUserMusicSetting(int value);
    int ReadUserMusicSetting();
    void WriteLevelStarStatus(int id, int status);
    int ReadLevelStarStatus(int id);
    // Keeps the fewer of the stored and the given swipes; 0 reads as never completed.
    void WriteLevelBestSwipes(int id, int swipes);
    int ReadLevelBestSwipes(int id);

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    int StoredLevelID(const std::string& key);
    const std::string& LevelKey(const std::string& prefix, int id);  // prefix and id, in `key_`
    std::set<std::string> warned_;  // keys whose stored value was out of range, reported once
    std::string key_;               // a level's key, written over for each use; its room is kept
};

}  // namespace ws
