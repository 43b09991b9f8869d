// Reads and writes the player's progress and audio switches; every level requested by id is recorded.
#include "persistence/SaveDataManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "audio/SoundManager.h"
#include "flow/LevelLoader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"

namespace ws {

void SaveDataManager::OnCreate() {
    if (!instance.Claim(*this)) return;  // a second copy removes itself
    key_.reserve(32);                    // a level's key at its end is written without allocating
}

const std::string& SaveDataManager::LevelKey(const std::string& prefix, int id) {
    char digits[16];
    key_.assign(prefix);
    key_.append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
    return key_;
}

void SaveDataManager::OnEnable() {
    if (instance.get() != this) return;  // a second copy records nothing before it goes
    Listen<&SaveDataManager::WriteCurrentUserLevel>(LevelLoader::LoadLevelByID);
}

void SaveDataManager::WriteCurrentUserLevel(int value) {
    // The loader refuses such a request; storing it would overwrite the level the player was on.
    if (const char* why = LevelLoader::Refusal(value, LevelLoader::GetMaxLevelTotal.Ask())) {
        engine().log().Warning("SaveDataManager on " + gameObject().Path() + ": level ID " + std::to_string(value) +
                               " is not recorded, " + why);
        return;
    }
    engine().store().SetInt(currentUserLevel, value);
    UnlockLevel(value);  // requesting a level unlocks it
}

void SaveDataManager::UnlockLevel(int id) {
    KeyValueStore& store = engine().store();
    if (store.GetInt(maxUnlockedLevel, 0) < id) store.SetInt(maxUnlockedLevel, id);
}

int SaveDataManager::ReadCurrentUserLevel() { return StoredLevelID(currentUserLevel); }

void SaveDataManager::WriteMaxUnlockedLevel(int value) { engine().store().SetInt(maxUnlockedLevel, value); }

int SaveDataManager::ReadMaxUnlockedLevel() { return StoredLevelID(maxUnlockedLevel); }

// A save file edited by hand, damaged, or older than a shorter catalogue may hold any number: the
// game sees a level the catalogue holds (without one, any ID whose successor is still a number).
int SaveDataManager::StoredLevelID(const std::string& key) {
    const int32_t stored = engine().store().GetInt(key, 0);
    const std::optional<int> total = LevelLoader::GetMaxLevelTotal.Ask();
    const int32_t last = total ? std::max(*total - 1, 0) : std::numeric_limits<int32_t>::max() - 1;
    const int32_t used = std::clamp(stored, 0, last);
    if (used != stored && warned_.insert(key).second) {
        engine().log().Warning("SaveDataManager on " + gameObject().Path() + ": the stored " + key + " " + std::to_string(stored) +
                               " is no level of the catalogue (0 to " + std::to_string(last) + "); level " + std::to_string(used) +
                               " is used");
    }
    return used;
}

void SaveDataManager::WriteUserAudioSetting(int value) {
    // Everything that makes sound hears of the change before it is stored.
    SoundManager::UpdateAudio.Raise(value);
    engine().store().SetInt(userAudioSetting, value);
}

int SaveDataManager::ReadUserAudioSetting() { return engine().store().GetInt(userAudioSetting, 1); }

void SaveDataManager::WriteUserMusicSetting(int value) {
    SoundManager::UpdateMusic.Raise(value);
    engine().store().SetInt(userMusicSetting, value);
}

int SaveDataManager::ReadUserMusicSetting() { return engine().store().GetInt(userMusicSetting, 1); }

void SaveDataManager::WriteLevelStarStatus(int id, int status) {
    // A star key carries the plain level number; no level has a negative one.
    if (id < 0) {
        engine().log().Warning("SaveDataManager on " + gameObject().Path() + ": star of level ID " + std::to_string(id) +
                               " is not recorded, level IDs start at 0");
        return;
    }
    engine().store().SetInt(LevelKey(levelStarStatus, id), status);
}

int SaveDataManager::ReadLevelStarStatus(int id) { return engine().store().GetInt(LevelKey(levelStarStatus, id), 0); }

void SaveDataManager::WriteLevelBestSwipes(int id, int swipes) {
    if (id < 0 || swipes < 0) return;
    const int best = ReadLevelBestSwipes(id);
    if (best == 0 || swipes < best) engine().store().SetInt(LevelKey(levelBestSwipes, id), swipes);
}

int SaveDataManager::ReadLevelBestSwipes(int id) {
    // A damaged save may hold anything: a negative count reads as never completed.
    return std::max(0, engine().store().GetInt(LevelKey(levelBestSwipes, id), 0));
}

}  // namespace ws
