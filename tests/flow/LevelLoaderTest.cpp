// The level catalogue: which board a request builds, the skip button, the try count, the menu board,
// the restart key, refused requests and the completion report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "support/TestBoard.h"
#include "ui/ButtonClickHandler.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"

namespace ws {
namespace {

// A board template with empty piece groups, named so a test can tell which level was built.
TemplatePtr BoardTemplate(std::string name, bool menu = false) {
    // The build function copies menu because it runs later, when the loader spawns the board and
    // this call has long returned.
    return std::make_shared<Template>(Template{.name = std::move(name), .build = [menu](GameObject& root) {
        auto& info = root.AddComponent<LevelInfo>();
        info.isMenuLevel = menu;
        // The three groups hang under the board's own root rather than the holder, so
        // holder.childCount() counts boards alone.
        info.ObsticalTileMap = &root.engine().CreateObject("Obstacles", &root);
        info.MovingUnitTileMap = &root.engine().CreateObject("Units", &root);
        info.StarTileMap = &root.engine().CreateObject("Stars", &root);
    }});
}

class LevelLoaderTest : public ::testing::Test {
protected:
    // The loader's fields must all be filled before the step at the end, since that is when it
    // builds its first board.
    void SetUp() override {
        engine.CreateObject("Ads").AddComponent<AdManager>();
        auto& buttons = engine.CreateObject("Buttons").AddComponent<ButtonClickHandler>();
        buttons.LevelSkipBtn = &skipButton;
        loader.LoadedLevelHolder = &holder;
        loader.MenuLevel = BoardTemplate("Menu", true);
        // The IDs run from 0 to 9, so 9 is the last level, and any ID from 10 up lies past the end
        // of the list.
        for (int i = 0; i < 10; ++i) loader.AllLevels.push_back(BoardTemplate("Level " + std::to_string(i)));
        engine.Step();  // the loader brings up the menu before its first frame
    }

    // An absent board reads as "none", which no template is called, so a test can tell it from
    // every board built here.
    std::string Board() const {
        const GameObject* board = loader.CurrentSpawnedLevel.get();
        return board ? board->name() : "none";
    }
    int Tries() const { return AdManager::instance->currentTotalTry; }

    // The engine is declared first because the members below are created in it, and members are
    // initialised in the order they are declared.
    Engine engine{{.echoLog = false}, HeadlessServices()};
    GetInput& input = test::CreateInput(engine);
    GameObject& holder = engine.CreateObject("Levels");
    GameObject& skipButton = engine.CreateObject("SkipBtn");
    LevelLoader& loader = engine.CreateObject("Loader").AddComponent<LevelLoader>();
};

TEST_F(LevelLoaderTest, StartsOnTheMenuBoardUnderTheHolder) {
    EXPECT_EQ(Board(), "Menu");
    EXPECT_EQ(loader.CurrentSpawnedLevel->parent(), &holder);
    EXPECT_EQ(LevelLoader::GetCurrentLevelID.Ask(), 0);
    EXPECT_EQ(Tries(), 0) << "the menu counts no try";
}

TEST_F(LevelLoaderTest, RequestBuildsTheLevelAndShowsSkipBelowTheLast) {
    struct Case {
        int id;
        std::string built;
        bool skipShown;
    };
    // The cases sit on both sides of the end of the list: 8 still has a level after it, 9 has
    // none, and 12 builds the last board while the ID it asked for is kept.
    for (const Case& c : {Case{0, "Level 0", true}, Case{8, "Level 8", true}, Case{9, "Level 9", false},
                          Case{12, "Level 9", false}}) {
        SCOPED_TRACE(c.id);
        LevelLoader::LoadLevelByID.Raise(c.id);
        EXPECT_EQ(Board(), c.built);
        EXPECT_EQ(loader.CurrentSpawnedLevel->parent(), &holder);
        EXPECT_EQ(skipButton.activeSelf(), c.skipShown);
        EXPECT_EQ(LevelLoader::GetCurrentLevelID.Ask(), c.id) << "answers the ID as requested";
        engine.Step();
        EXPECT_EQ(holder.childCount(), 1u) << "the old board is gone at the end of the frame";
    }
}

TEST_F(LevelLoaderTest, EveryLoadCountsOneTryBeforeTheLoadIsAnnounced) {
    // The manager joins after SetUp, so the handler added below doesn't hear of the menu's first
    // load.
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    std::vector<std::string> seen;  // what the level-load handlers find: tries so far and the live board
    GameManager::instance->LevelLoad.Add({}, [&] { seen.push_back(std::to_string(Tries()) + " " + Board()); });

    LevelLoader::LoadLevelByID.Raise(3);
    engine.Step();
    GetInput::ResetLevel.Raise();
    engine.Step();
    LevelLoader::LoadLevelByID.Raise(5);
    EXPECT_EQ(Tries(), 3);
    // Request 3 counts try 1 while the menu is still up, the restart counts try 2 on level 3, and
    // request 5 counts try 3 with level 3 still live. A handler that reads the board therefore
    // finds the one being left.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 Menu", "2 Level 3", "3 Level 3"}));
    EXPECT_EQ(Board(), "Level 5");
}

TEST_F(LevelLoaderTest, MenuRequestWhileTheMenuIsLiveBringsItBackAsItStarts) {
    // This address is only compared later, not followed, because the board behind it is gone after
    // the step.
    const GameObject* menu = loader.CurrentSpawnedLevel.get();
    // Raising tasks first gives the later check for 0 something to prove: the menu load has to
    // clear them.
    GetInput::TaskRunning.Raise(2);
    LevelLoader::LoadMenuLevel.Raise();
    engine.Step();
    EXPECT_NE(loader.CurrentSpawnedLevel.get(), menu) << "a fresh copy, its unit on its start cell";
    EXPECT_EQ(Board(), "Menu");
    EXPECT_EQ(holder.childCount(), 1u) << "the old copy went at the end of the frame";
    EXPECT_EQ(input.totalBgTask, 0);

    LevelLoader::LoadLevelByID.Raise(4);
    engine.Step();
    GetInput::TaskRunning.Raise(2);
    LevelLoader::LoadMenuLevel.Raise();
    // No step comes between the request and these checks, so the new board and the cleared task
    // count must be in place when Raise returns.
    EXPECT_EQ(Board(), "Menu");
    EXPECT_EQ(input.totalBgTask, 0);
    EXPECT_EQ(loader.CurrentLoadedLevelID, 4) << "the menu keeps the ID last requested";
    EXPECT_EQ(Tries(), 1);
}

TEST_F(LevelLoaderTest, RestartKeyOnTheMenuLoadsTheLevelLastRequested) {
    // The cast is unchecked and relies on the fixture's HeadlessServices supplying a
    // ScriptedInput.
    auto& keys = static_cast<ScriptedInput&>(engine.inputSource());
    keys.TapKey(Key::X);
    engine.Step();
    EXPECT_EQ(Board(), "Level 0") << "nothing requested yet: the first level";

    LevelLoader::LoadLevelByID.Raise(6);
    // The menu replaces level 6 within the same frame, yet 6 remains the ID that the restart key
    // uses.
    LevelLoader::LoadMenuLevel.Raise();
    engine.Step();
    ASSERT_EQ(Board(), "Menu");
    keys.TapKey(Key::X);
    engine.Step();
    EXPECT_EQ(Board(), "Level 6");
}

TEST_F(LevelLoaderTest, RefusedRequestsNameTheIDAndChangeNothing) {
    LogCapture log(engine.log());
    LevelLoader::LoadLevelByID.Raise(-1);
    // The list is emptied only after the first request, so each refusal has its own cause: -1 is
    // below the range, while 3 would have been valid among ten levels.
    loader.AllLevels.clear();
    LevelLoader::LoadLevelByID.Raise(3);
    engine.Step();

    EXPECT_EQ(log.lines(), (std::vector<LogLine>{
                               {LogLevel::Warning, "Cant load level with ID : -1 ,level IDs start at 0"},
                               {LogLevel::Warning, "Cant load level with ID : 3 ,the level list is empty"},
                           }));
    EXPECT_EQ(Board(), "Menu");
    EXPECT_EQ(loader.CurrentLoadedLevelID, 0);
    EXPECT_EQ(Tries(), 0);
}

TEST_F(LevelLoaderTest, EmptyCatalogueEntryLeavesNoBoard) {
    // ID 2 is within range, so unlike a refused request this one goes ahead: the menu is taken
    // down although nothing can be built in its place.
    loader.AllLevels[2] = nullptr;
    LogCapture log(engine.log());
    LevelLoader::LoadLevelByID.Raise(2);
    engine.Step();
    EXPECT_TRUE(log.Contains("Cant find level with ID : 2 ,verify levels id"));
    EXPECT_EQ(Board(), "none");
    EXPECT_EQ(holder.childCount(), 0u);
}

TEST_F(LevelLoaderTest, FinishedLevelIsReportedWithTheRequestedID) {
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    std::vector<int> completed;
    GameManager::instance->LevelCompleted.Add({}, [&](int id) { completed.push_back(id); });
    // ID 12 builds "Level 9", so a report made from the board's position in the list would give 9
    // and fail here.
    LevelLoader::LoadLevelByID.Raise(12);
    LevelLoader::completedThisLevel.Raise();
    EXPECT_EQ(completed, std::vector<int>{12});
}

}  // namespace
}  // namespace ws
