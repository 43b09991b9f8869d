// Save data: the keys and their defaults, unlocking by request, per-level stars and the audio writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "flow/LevelLoader.h"
#include "persistence/SaveDataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

using Stored = std::vector<std::pair<std::string, int32_t>>;

// Runs a real SaveDataManager on a headless engine and checks it from two sides: what its readers
// return and which keys land in the engine's key-value store. Level requests come in through the
// static LevelLoader::LoadLevelByID channel, not through a direct call, so the subscription is
// tested together with the write. Refused requests are checked by an unchanged store plus the text
// of the logged message. The audio writes share one parameterised test, because both follow the
// same rule: raise first, store second.
class SaveDataManagerTest : public ::testing::Test {
protected:
    Engine engine{{.echoLog = false}, HeadlessServices()};
    // Both references below are initialised from the engine, so it has to stay the first member.
    // AddComponent outside a template brings the component alive at once, which is why the manager
    // already listens when a test body starts.
    SaveDataManager& save = engine.CreateObject("SaveData").AddComponent<SaveDataManager>();
    KeyValueStore& store = engine.store();
};

TEST_F(SaveDataManagerTest, FirstRunReadsDefaultsAndWritesNothing) {
    EXPECT_EQ(save.ReadCurrentUserLevel(), 0);
    EXPECT_EQ(save.ReadMaxUnlockedLevel(), 0);
    EXPECT_EQ(save.ReadUserAudioSetting(), 1);
    EXPECT_EQ(save.ReadUserMusicSetting(), 1);
    EXPECT_EQ(save.ReadLevelStarStatus(0), 0);
    // A read of a missing key hands back its default, 0 for levels and stars and 1 for the two
    // audio switches, without storing that default.
    EXPECT_TRUE(store.All().empty());
}

TEST_F(SaveDataManagerTest, LevelRequestsRaiseTheHighestUnlockedLevelOnlyUpward) {
    // Seeded behind the manager's back, as if left by an earlier run. Request 5 lifts the mark
    // from 3 to 5; request 2 then moves currentLevel alone. The expected list starts with
    // currentLevel although maxUnlockedLevel was stored first, so it does not follow the order of
    // writing.
    store.SetInt("maxUnlockedLevel", 3);
    LevelLoader::LoadLevelByID.Raise(5);
    EXPECT_EQ(store.All(), (Stored{{"currentLevel", 5}, {"maxUnlockedLevel", 5}}));
    LevelLoader::LoadLevelByID.Raise(2);
    EXPECT_EQ(store.All(), (Stored{{"currentLevel", 2}, {"maxUnlockedLevel", 5}}));
    LevelLoader::LoadLevelByID.Raise(2);  // a restart
    EXPECT_EQ(store.All(), (Stored{{"currentLevel", 2}, {"maxUnlockedLevel", 5}}));
    EXPECT_EQ(save.ReadCurrentUserLevel(), 2);
    EXPECT_EQ(save.ReadMaxUnlockedLevel(), 5);
}

TEST_F(SaveDataManagerTest, MaxUnlockedLevelCanBeLoweredOnlyByItsOwnWrite) {
    LevelLoader::LoadLevelByID.Raise(4);
    // The direct write stores what it is given without comparing, so 4 drops to 1; the guard
    // against lowering sits in the request path.
    save.WriteMaxUnlockedLevel(1);
    EXPECT_EQ(save.ReadMaxUnlockedLevel(), 1);
}

TEST_F(SaveDataManagerTest, DisabledItRecordsNoRequests) {
    save.SetEnabled(false);
    // This request leaves no trace in the store. The same one after enabling is recorded, so the
    // subscription comes back with the component.
    LevelLoader::LoadLevelByID.Raise(3);
    EXPECT_TRUE(store.All().empty());
    save.SetEnabled(true);
    LevelLoader::LoadLevelByID.Raise(3);
    EXPECT_EQ(save.ReadCurrentUserLevel(), 3);
}

TEST_F(SaveDataManagerTest, EachLevelHasItsOwnStarKey) {
    save.WriteLevelStarStatus(12, 1);
    EXPECT_EQ(store.All(), (Stored{{"levelStarStatus12", 1}}));
    EXPECT_EQ(save.ReadLevelStarStatus(12), 1);
    // 1 and 2 are the digits of 12: a key cut short or matched by a part of its name would return
    // the wrong star here.
    EXPECT_EQ(save.ReadLevelStarStatus(1), 0);
    EXPECT_EQ(save.ReadLevelStarStatus(2), 0);
}

TEST_F(SaveDataManagerTest, ANegativeLevelIdIsRefusedAndKeepsTheStoredLevel) {
    LogCapture log(engine.log());
    LevelLoader::LoadLevelByID.Raise(4);
    // Raised after a valid 4, so that a refusal can be told from an overwrite: both keys must
    // still hold 4.
    LevelLoader::LoadLevelByID.Raise(-1);
    EXPECT_EQ(store.All(), (Stored{{"currentLevel", 4}, {"maxUnlockedLevel", 4}}));
    EXPECT_TRUE(log.Contains("SaveDataManager on SaveData: level ID -1 is not recorded, level IDs start at 0"));
}

TEST_F(SaveDataManagerTest, ARequestToAnEmptyCatalogueIsNotRecorded) {
    // A handler that answers 0 reports a catalogue without levels. The request tests above
    // register no such handler and are recorded, so a missing answer does not count as an empty
    // list.
    LevelLoader::GetMaxLevelTotal.Add({}, [] { return 0; });
    LogCapture log(engine.log());
    LevelLoader::LoadLevelByID.Raise(0);
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(log.Contains("SaveDataManager on SaveData: level ID 0 is not recorded, the level list is empty"));
}

TEST_F(SaveDataManagerTest, ANegativeLevelIdGetsNoStarKey) {
    LogCapture log(engine.log());
    save.WriteLevelStarStatus(-1, 1);
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(log.Contains("SaveDataManager on SaveData: star of level ID -1 is not recorded, level IDs start at 0"));
}

TEST_F(SaveDataManagerTest, ASecondCopyListensToNothingBeforeItGoes) {
    engine.CreateObject("SaveData2").AddComponent<SaveDataManager>();
    // Checked before the step, while the second object still exists: it must not have subscribed
    // even for the rest of this frame.
    EXPECT_EQ(LevelLoader::LoadLevelByID.Count(), 1u) << "only the registered manager records requests";
    engine.Step();
    EXPECT_EQ(SaveDataManager::instance.get(), &save);
    EXPECT_EQ(engine.Find("SaveData2"), nullptr);
    EXPECT_EQ(LevelLoader::LoadLevelByID.Count(), 1u);
}

TEST_F(SaveDataManagerTest, LoadingTheMenuLevelWritesNothing) {
    auto& holder = engine.CreateObject("Levels");
    auto& loader = engine.CreateObject("Loader").AddComponent<LevelLoader>();
    loader.LoadedLevelHolder = &holder;
    loader.MenuLevel = std::make_shared<Template>(Template{.name = "Menu"});
    engine.Step();  // the loader brings up the menu board before its first frame
    ASSERT_EQ(holder.childCount(), 1u);
    LevelLoader::LoadMenuLevel.Raise();
    EXPECT_TRUE(store.All().empty());
}

// One audio switch as a table row: its key, the channel raised on a write, and the manager's write
// and read. The plain function pointers accept the lambdas below because those capture nothing.
struct AudioWrite {
    const char* key;
    ClassChannel<void(int)>* channel;
    void (*write)(SaveDataManager&, int);
    int (*read)(SaveDataManager&);
};

class AudioWriteTest : public SaveDataManagerTest, public ::testing::WithParamInterface<AudioWrite> {};

TEST_P(AudioWriteTest, HandlersHearTheNewValueBeforeTheStoreHoldsIt) {
    const AudioWrite& w = GetParam();
    std::vector<std::pair<int, int32_t>> heard;  // the raised value, and what the store held meanwhile
    // The fallback -1 is neither of the values written here, so it marks a key that is not stored
    // yet. The first write therefore records {0, -1}, and the second {1, 0}: 1 is announced while
    // the store still holds 0.
    w.channel->Add(HandlerKey{&heard, nullptr}, [&](int value) { heard.emplace_back(value, store.GetInt(w.key, -1)); });
    w.write(save, 0);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int32_t>>{{0, -1}}));
    EXPECT_EQ(w.read(save), 0);
    w.write(save, 1);
    EXPECT_EQ(heard.back(), (std::pair<int, int32_t>{1, 0}));
    EXPECT_EQ(store.GetInt(w.key, -1), 1);
}

// The key doubles as the test's name suffix, so it has to consist of characters GoogleTest accepts
// there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Switches, AudioWriteTest,
    ::testing::Values(AudioWrite{"userAudioSetting", &SoundManager::UpdateAudio,
                                 [](SaveDataManager& s, int v) { s.WriteUserAudioSetting(v); },
                                 [](SaveDataManager& s) { return s.ReadUserAudioSetting(); }},
                      AudioWrite{"userMusicSetting", &SoundManager::UpdateMusic,
                                 [](SaveDataManager& s, int v) { s.WriteUserMusicSetting(v); },
                                 [](SaveDataManager& s) { return s.ReadUserMusicSetting(); }}),
    [](const ::testing::TestParamInfo<AudioWrite>& param) { return std::string(param.param.key); });

TEST_F(SaveDataManagerTest, AudioWriteWithoutListenersStillStores) {
    // Nobody has subscribed to the channel here; the raise that precedes the store must pass
    // without effect and not keep the value from being written.
    save.WriteUserAudioSetting(0);
    EXPECT_EQ(save.ReadUserAudioSetting(), 0);
}

}  // namespace
}  // namespace ws
