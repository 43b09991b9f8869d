// What follows a finished level: the popup, the selector buttons refreshed, the star record and the state.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "persistence/SaveDataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "support/TestBoard.h"
#include "ui/UIScreenManager.h"
#include "platform/headless/HeadlessServices.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

// Drives a GameManager and a SaveDataManager in a headless engine by raising the manager's own
// channels, then checks what comes out: the screens and button refreshes two recorders hear, the
// stored progress and stars, and the class-wide state. The answers about levels and stars come
// from lambdas put on the query channels of LevelLoader and LevelInfo, so a test sets them up
// before it raises LevelCompleted. The engine is declared first because the members after it are
// created from it.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads allStars when it is asked, so a test changes the answer by setting the
        // field, without registering again.
        LevelInfo::IsCollectedAllStar.Add({}, [this] { return allStars; });
        engine.Step();
    }

    // Stands in for the loader's answers about the catalogue.
    void Catalogue(int currentID, int total) {
        // The numbers are captured by value because the lambdas stay on the channels after this
        // call has returned.
        LevelLoader::GetCurrentLevelID.Add({}, [currentID] { return currentID; });
        LevelLoader::GetMaxLevelTotal.Add({}, [total] { return total; });
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    GameManager& manager = engine.CreateObject("GameManager").AddComponent<GameManager>();
    SaveDataManager& save = engine.CreateObject("SaveData").AddComponent<SaveDataManager>();
    test::ChannelRecorder<UiScreens> screens{UIScreenManager::OpenScreen};
    test::ChannelRecorder<int> buttons{UIScreenManager::UpdateBtn};
    bool allStars = false;
};

TEST_F(GameManagerTest, PopupAndButtonsDependOnWhetherTheLevelWasTheLast) {
    struct Case {
        std::optional<int> total;  // none: the catalogue does not answer
        int id;
        UiScreens popup;
        std::vector<int> refreshed;
    };
    // Level IDs count from 0, so in a catalogue of 10 the last is 9. Completing 8 refreshes its
    // own button and that of the level it opens, 9; completing 9 has no next button to refresh.
    const std::vector<Case> cases{
        {10, 9, UiScreens::IGU_AllLevelComplete_Popup_1, {9}},
        {10, 8, UiScreens::IGU_LevelComplete_Popup_1, {8, 9}},
        {1, 0, UiScreens::IGU_AllLevelComplete_Popup_1, {0}},
        {10, 12, UiScreens::IGU_AllLevelComplete_Popup_1, {}},  // built as the last level: no button 12
        {std::nullopt, 4, UiScreens::IGU_LevelComplete_Popup_1, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The fixture lives through the whole loop. Without these two clears the last case, which
        // wants no answer, would still get 12 and 10 from the case before it.
        LevelLoader::GetCurrentLevelID.Clear();
        LevelLoader::GetMaxLevelTotal.Clear();
        if (c.total) Catalogue(c.id, *c.total);
        screens.Clear();
        buttons.Clear();
        manager.LevelCompleted.Raise(c.id);
        EXPECT_EQ(screens.calls(), std::vector<UiScreens>{c.popup});
        EXPECT_EQ(buttons.calls(), c.refreshed);
    }
}

TEST_F(GameManagerTest, StarIsRecordedOnlyWithAllStarsAndNeverCleared) {
    Catalogue(3, 10);
    manager.LevelCompleted.Raise(3);
    EXPECT_EQ(save.ReadLevelStarStatus(3), 0);
    allStars = true;
    manager.LevelCompleted.Raise(3);
    EXPECT_EQ(save.ReadLevelStarStatus(3), 1);
    allStars = false;
    manager.LevelCompleted.Raise(3);
    EXPECT_EQ(save.ReadLevelStarStatus(3), 1);
}

TEST_F(GameManagerTest, CompletionUnlocksTheNextLevelInTheCatalogueAtOnce) {
    struct Case {
        int stored;  // the highest unlocked level before
        int id;      // the level completed
        int after;
    };
    // The stored level only rises, and only within the catalogue of 10: completing 8 with 3 stored
    // gives 9, replaying 2 leaves 5, completing 9 finds no level 10, and 12 lies outside, so 4
    // stays.
    for (const Case& c : {Case{0, 0, 1}, Case{5, 2, 5}, Case{3, 8, 9}, Case{9, 9, 9}, Case{4, 12, 4}}) {
        SCOPED_TRACE(c.id);
        LevelLoader::GetCurrentLevelID.Clear();
        LevelLoader::GetMaxLevelTotal.Clear();
        Catalogue(c.id, 10);
        engine.store().SetInt("maxUnlockedLevel", c.stored);
        manager.LevelCompleted.Raise(c.id);
        // The fallback of -1 matches no expected value, so a missing entry cannot pass for a
        // stored one.
        EXPECT_EQ(engine.store().GetInt("maxUnlockedLevel", -1), c.after);
    }
}

TEST_F(GameManagerTest, UnansweredStarQueryRecordsNoStar) {
    // Takes away the handler from SetUp, so the query has no answer at all, which is not the same
    // as an answer of false.
    LevelInfo::IsCollectedAllStar.Clear();
    Catalogue(3, 10);
    manager.LevelCompleted.Raise(3);
    EXPECT_EQ(save.ReadLevelStarStatus(3), 0);
}

TEST_F(GameManagerTest, StateFollowsLoadsAndCompletionsAndInputStaysHeld) {
    GetInput& input = test::CreateInput(engine);  // after the manager, so it hears level loads
    Catalogue(0, 10);
    EXPECT_EQ(GameManager::gameState.get(), GameManager::GameState::HomeScreenOpen);
    EXPECT_EQ(engine.targetFrameRate(), 60);

    manager.LevelLoad.Raise();
    EXPECT_EQ(GameManager::gameState.get(), GameManager::GameState::LevelLoad);
    manager.LevelCompleted.Raise(0);
    EXPECT_EQ(GameManager::gameState.get(), GameManager::GameState::LevelCompleted);
    EXPECT_EQ(input.totalBgTask, 1) << "the finished board is held still";
    manager.LevelLoad.Raise();
    EXPECT_EQ(GameManager::gameState.get(), GameManager::GameState::LevelLoad);
    EXPECT_EQ(input.totalBgTask, 0);
}

TEST_F(GameManagerTest, SecondCopyRemovesItself) {
    GameObject& second = engine.CreateObject("GameManager2");
    second.AddComponent<GameManager>();
    engine.Step();
    EXPECT_EQ(GameManager::instance.get(), &manager);
    EXPECT_EQ(engine.Find("GameManager2"), nullptr);
}

}  // namespace
}  // namespace ws
