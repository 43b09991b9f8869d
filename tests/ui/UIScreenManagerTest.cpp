// The screen switch over the tree, the events it raises first, the lazily built level selector, button
// refreshes and the level label.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/LevelLoader.h"
#include "persistence/SaveDataManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "ui/ButtonClickHandler.h"
#include "ui/DecideStar.h"
#include "ui/UIScreenManager.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

// Counts how often the components of one screen were switched off and on.
class EnableCounter : public Component {
public:
    int enables = 0;
    int disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// The fixture builds a small canvas by hand: four pages, four popups listed under the in-game
// page, and a selector whose buttons come from a template. Tests drive the manager mostly by
// raising static channels such as OpenScreen and UpdateBtn, then read the tree back through the
// helpers below. A button's child index equals its level ID, counted from zero, while the texts
// shown to the player count from one.
class UIScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.CreateObject("Game").AddComponent<GameManager>();
        save = &engine.CreateObject("Save").AddComponent<SaveDataManager>();

        auto& handlerObject = engine.CreateObject("Handler");
        handlerObject.AddComponent<AudioSource>();
        handler = &handlerObject.AddComponent<ButtonClickHandler>();
        handler->PlayBtnClip = std::make_shared<AudioClip>(AudioClip{"play", 0.2});

        // The handler hands out a pointer to the member, so a later resize of levels is what the
        // manager sees at its next request.
        LevelLoader::GetAllLevels.Add(HandlerKey{&levels, nullptr}, [this] { return &levels; });

        auto& canvas = engine.CreateObject("Canvas");
        manager = &engine.CreateObject("UI").AddComponent<UIScreenManager>();
        // Creates the object under the canvas, remembers it by ID for the checks and returns the
        // entry the manager needs.
        const auto page = [&](UiScreens id) {
            auto& o = engine.CreateObject(ToString(id), &canvas);
            screens[id] = &o;
            return Screen{id, &o, {}};
        };
        Screen inGame = page(UiScreens::InGameUIPage_0);
        // The popups are children only in the manager's list. In the tree they are siblings of the
        // in-game page, so hiding that page doesn't change a popup's own state. They must be added
        // before the next statement, which copies inGame into AllScreens.
        for (UiScreens popup : kPopups) inGame.childs.push_back(page(popup));
        manager->AllScreens = {page(UiScreens::HomePage_0), inGame, page(UiScreens::LevelSelectPage_0), page(UiScreens::SettingUIPage_0)};

        place = &engine.CreateObject("Buttons", screens[UiScreens::LevelSelectPage_0]);
        manager->PlaceToPopulate = place;
        manager->LevelTxt = &screens[UiScreens::InGameUIPage_0]->AddComponent<Text>();
        // The tests rely on this shape: a Button and a DecideStar on the root, the star's image in
        // one child and the number's Text in another.
        manager->BtnPrefeb = std::make_shared<Template>(Template{.name = "LevelBtn", .build = [](GameObject& root) {
            root.AddComponent<Button>();
            auto& star = root.AddComponent<DecideStar>();
            star.MyStarImage = &root.engine().CreateObject("Star", &root).AddComponent<Image>();
            root.engine().CreateObject("Label", &root).AddComponent<Text>();
        }});
    }

    // Collects the screens whose own flag is on, without regard to their parents.
    std::set<UiScreens> Visible() const {
        std::set<UiScreens> out;
        for (const auto& [id, o] : screens)
            if (o->activeSelf()) out.insert(id);
        return out;
    }
    void ShowAll() {
        for (auto& [id, o] : screens) o->SetActive(true);
    }
    // Valid only once the selector has been opened with enough levels, since the child is
    // dereferenced without a check.
    Button& ButtonAt(std::size_t i) const { return *place->GetChild(i)->GetComponent<Button>(); }
    bool StarColoured(std::size_t i) const {
        const auto* star = place->GetChild(i)->GetComponent<DecideStar>();
        return star->MyStarImage->color == star->OnColor;
    }
    std::vector<bool> Interactable() const {
        std::vector<bool> out;
        for (std::size_t i = 0; i < place->childCount(); ++i) out.push_back(ButtonAt(i).interactable);
        return out;
    }
    void OpenLevelSelect() { UIScreenManager::OpenScreen.Raise(UiScreens::LevelSelectPage_0); }

    static constexpr UiScreens kPopups[] = {UiScreens::IGU_skipLevel_Popup_1, UiScreens::IGU_LevelComplete_Popup_1,
                                            UiScreens::IGU_AllLevelComplete_Popup_1, UiScreens::IGU_PlayerDied_Popup_1};

    Engine engine{{.echoLog = false}, HeadlessServices()};
    LevelLoader::LevelList levels = LevelLoader::LevelList(3);
    test::ChannelRecorder<int> loads{LevelLoader::LoadLevelByID};
    SaveDataManager* save = nullptr;
    ButtonClickHandler* handler = nullptr;
    UIScreenManager* manager = nullptr;
    GameObject* place = nullptr;
    std::map<UiScreens, GameObject*> screens;
};

TEST_F(UIScreenManagerTest, FirstFrameShowsOnlyTheHomePage) {
    // No request has been raised, so the manager itself has to choose the home page during its
    // first frame.
    engine.Step();
    EXPECT_EQ(Visible(), std::set<UiScreens>{UiScreens::HomePage_0});
}

TEST_F(UIScreenManagerTest, EachRequestLeavesExactlyItsScreenAndAPopupsPageVisible) {
    using S = UiScreens;
    // A popup request expects two screens, the popup and the in-game page behind it, while none
    // expects an empty canvas.
    const std::vector<std::pair<S, std::set<S>>> cases = {
        {S::none, {}},
        {S::HomePage_0, {S::HomePage_0}},
        {S::InGameUIPage_0, {S::InGameUIPage_0}},
        {S::IGU_skipLevel_Popup_1, {S::InGameUIPage_0, S::IGU_skipLevel_Popup_1}},
        {S::IGU_LevelComplete_Popup_1, {S::InGameUIPage_0, S::IGU_LevelComplete_Popup_1}},
        {S::IGU_AllLevelComplete_Popup_1, {S::InGameUIPage_0, S::IGU_AllLevelComplete_Popup_1}},
        {S::IGU_PlayerDied_Popup_1, {S::InGameUIPage_0, S::IGU_PlayerDied_Popup_1}},
        {S::LevelSelectPage_0, {S::LevelSelectPage_0}},
        {S::SettingUIPage_0, {S::SettingUIPage_0}},
    };
    for (const auto& [request, expected] : cases) {
        SCOPED_TRACE(ToString(request));
        // With everything switched on first, each case has to prove the hiding as well as the
        // showing, and none depends on the case before it.
        ShowAll();
        UIScreenManager::OpenScreen.Raise(request);
        EXPECT_EQ(Visible(), expected);
    }
}

TEST_F(UIScreenManagerTest, RequestingTheShownPopupAgainRestartsItAndItsPage) {
    auto& popupCounter = screens[UiScreens::IGU_LevelComplete_Popup_1]->AddComponent<EnableCounter>();
    auto& pageCounter = screens[UiScreens::InGameUIPage_0]->AddComponent<EnableCounter>();
    UIScreenManager::OpenScreen.Raise(UiScreens::IGU_LevelComplete_Popup_1);
    // The first request only brings the popup up. Clearing the counters leaves just the second
    // request to be counted, which must switch popup and page off and on exactly once each.
    popupCounter.enables = popupCounter.disables = pageCounter.enables = pageCounter.disables = 0;

    UIScreenManager::OpenScreen.Raise(UiScreens::IGU_LevelComplete_Popup_1);
    EXPECT_EQ(popupCounter.disables, 1);
    EXPECT_EQ(popupCounter.enables, 1);
    EXPECT_EQ(pageCounter.disables, 1);
    EXPECT_EQ(pageCounter.enables, 1);
    EXPECT_TRUE(popupCounter.isActiveAndEnabled());
}

TEST_F(UIScreenManagerTest, HomeAndLevelSelectEventsComeBeforeTheScreensChange) {
    GameManager& game = *GameManager::instance.get();
    // Starts from the in-game page so that the home handler can tell whether the switch has
    // happened yet.
    UIScreenManager::OpenScreen.Raise(UiScreens::InGameUIPage_0);
    std::vector<std::string> seen;
    // Both handlers record what is visible at the moment they run, which is how the order of event
    // and switch is checked.
    game.HomeScreenOpen.Add(HandlerKey{&seen, nullptr}, [&] {
        seen.push_back(std::string("home: in-game page ") + (screens[UiScreens::InGameUIPage_0]->activeSelf() ? "shown" : "hidden"));
    });
    game.LevelSelectScreenOpen.Add(HandlerKey{&seen, nullptr}, [&] {
        seen.push_back(std::string("select: home page ") + (screens[UiScreens::HomePage_0]->activeSelf() ? "shown" : "hidden") +
                       ", buttons " + std::to_string(place->childCount()));
    });

    UIScreenManager::OpenScreen.Raise(UiScreens::HomePage_0);
    OpenLevelSelect();
    EXPECT_EQ(seen, (std::vector<std::string>{"home: in-game page shown", "select: home page shown, buttons 0"}));
    // The handler saw no buttons, yet three exist once the request returns, so they are built
    // after the event is raised.
    EXPECT_EQ(place->childCount(), 3u);
}

TEST_F(UIScreenManagerTest, EveryLevelLoadShowsTheInGamePage) {
    UIScreenManager::OpenScreen.Raise(UiScreens::IGU_PlayerDied_Popup_1);
    GameManager::instance->LevelLoad.Raise();
    EXPECT_EQ(Visible(), std::set<UiScreens>{UiScreens::InGameUIPage_0});
}

TEST_F(UIScreenManagerTest, FirstRunUnlocksOnlyLevelOneAndColoursNoStar) {
    OpenLevelSelect();
    ASSERT_EQ(place->childCount(), 3u);
    // With nothing saved, only ID 0 is open. A stored value of 1 opens ID 1 as well, as the
    // parameterised cases further down show.
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, false, false}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(StarColoured(i)) << "button " << i;
        EXPECT_EQ(place->GetChild(i)->GetComponentInChildren<Text>(true)->text, std::to_string(i + 1));
    }
}

// The stored value is the highest unlocked level ID, counted from zero and inclusive; interactable
// holds the expected state of the three buttons.
struct StoredProgress {
    int unlocked;
    std::vector<bool> interactable;
};

class StoredProgressTest : public UIScreenManagerTest, public ::testing::WithParamInterface<StoredProgress> {};

TEST_P(StoredProgressTest, DecidesLocksAndStars) {
    // Saved before the selector is first opened, so the buttons must take their state from the
    // store as they are built, without an UpdateBtn request.
    save->WriteMaxUnlockedLevel(GetParam().unlocked);
    save->WriteLevelStarStatus(1, 1);
    OpenLevelSelect();
    ASSERT_EQ(place->childCount(), 3u);
    EXPECT_EQ(Interactable(), GetParam().interactable);
    // The star was stored for ID 1 alone, so only the middle button is coloured, whatever the
    // unlocked level is.
    EXPECT_EQ((std::vector<bool>{StarColoured(0), StarColoured(1), StarColoured(2)}), (std::vector<bool>{false, true, false}));
}

// Stored 1 opens IDs 0 and 1 and leaves 2 locked. Stored 9 lies beyond the three levels and must
// simply open them all.
INSTANTIATE_TEST_SUITE_P(Unlocked, StoredProgressTest,
                         ::testing::Values(StoredProgress{1, {true, true, false}},
                                           StoredProgress{2, {true, true, true}},  // the last ID
                                           StoredProgress{9, {true, true, true}}   // past the catalogue
                                           ));

class ChapterPagesTest : public UIScreenManagerTest {
protected:
    void SetUp() override {
        // The base setup comes first because it creates the manager and the level select page used
        // below.
        UIScreenManagerTest::SetUp();
        levels.resize(5);
        // Each chapter gives a title, its first level ID and its number of levels: Slides covers
        // IDs 0 to 2, Helpers 3 and 4.
        manager->Chapters = {{"Slides", 0, 3}, {"Helpers", 3, 2}};
        manager->ChapterTxt = &engine.CreateObject("ChapterTitle", screens[UiScreens::LevelSelectPage_0]).AddComponent<Text>();
        manager->PreviousChapterBtn = &engine.CreateObject("Previous", screens[UiScreens::LevelSelectPage_0]);
        manager->NextChapterBtn = &engine.CreateObject("Next", screens[UiScreens::LevelSelectPage_0]);
    }
    // Lists every button in level order; those of other chapters still exist and are merely
    // inactive.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (std::size_t i = 0; i < place->childCount(); ++i) out.push_back(place->GetChild(i)->activeSelf());
        return out;
    }
};

TEST_F(ChapterPagesTest, TheSelectorOpensOnTheChapterOfTheNextLevelToPlay) {
    OpenLevelSelect();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(manager->ChapterTxt->text, "Chapter 1 of 2: Slides");
    EXPECT_FALSE(manager->PreviousChapterBtn->activeSelf());
    EXPECT_TRUE(manager->NextChapterBtn->activeSelf());

    // ID 3 is the first level of the second chapter, so reopening must turn the page even though
    // the buttons were already built.
    save->WriteMaxUnlockedLevel(3);
    UIScreenManager::OpenScreen.Raise(UiScreens::HomePage_0);
    OpenLevelSelect();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(manager->ChapterTxt->text, "Chapter 2 of 2: Helpers");
    EXPECT_TRUE(manager->PreviousChapterBtn->activeSelf());
    EXPECT_FALSE(manager->NextChapterBtn->activeSelf());
}

TEST_F(ChapterPagesTest, TheArrowsTurnPagesAndStopAtTheEnds) {
    OpenLevelSelect();
    // Already on the first chapter, so the index must stay at 0. Of the two forward turns below,
    // the second is likewise ignored and leaves it at 1.
    manager->PreviousChapter();
    EXPECT_EQ(manager->shownChapter, 0);
    manager->NextChapter();
    manager->NextChapter();
    EXPECT_EQ(manager->shownChapter, 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, true}));
    manager->PreviousChapter();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(ChapterPagesTest, WithoutChaptersEveryLevelShowsOnOnePage) {
    // With no chapters the paging falls away: all five buttons show, the title stays empty and the
    // next arrow is hidden.
    manager->Chapters.clear();
    OpenLevelSelect();
    EXPECT_EQ(Shown(), (std::vector<bool>(5, true)));
    EXPECT_EQ(manager->ChapterTxt->text, "");
    EXPECT_FALSE(manager->NextChapterBtn->activeSelf());
}

TEST_F(UIScreenManagerTest, SelectorIsBuiltOnceAndAnEmptyCatalogueIsRetried) {
    // An empty list must not count as built, otherwise the two levels added below would never get
    // buttons.
    levels.clear();
    OpenLevelSelect();
    EXPECT_EQ(place->childCount(), 0u);
    EXPECT_TRUE(manager->levelBtns.empty());

    levels.resize(2);
    OpenLevelSelect();
    EXPECT_EQ(place->childCount(), 2u);
    levels.resize(5);
    OpenLevelSelect();
    EXPECT_EQ(place->childCount(), 2u) << "built once, kept afterwards";
}

TEST_F(UIScreenManagerTest, LevelButtonRequestsItsLevelAndTheLabelCountsFromOne) {
    OpenLevelSelect();
    auto& plays = static_cast<HeadlessAudio&>(engine.audio());
    // Drops earlier sounds so that the single play checked below can only come from the clicks.
    // The locked button must therefore stay silent too.
    plays.TakePlays();
    EXPECT_FALSE(ButtonAt(1).Click()) << "locked";
    EXPECT_TRUE(ButtonAt(0).Click());
    EXPECT_EQ(loads.calls(), std::vector<int>{0});
    EXPECT_EQ(manager->LevelTxt->text, "Level - 1");
    ASSERT_EQ(plays.plays().size(), 1u);
    EXPECT_EQ(plays.plays()[0].clip, "play");

    // ID 4 lies outside the three-level list, yet the label still follows the raised ID: 4 + 1
    // gives 5.
    LevelLoader::LoadLevelByID.Raise(4);
    EXPECT_EQ(manager->LevelTxt->text, "Level - 5");
}

TEST_F(UIScreenManagerTest, RefreshUnlocksAndColoursButNeverLocksOrClears) {
    ws::LogCapture log(engine.log());
    // The selector hasn't been opened yet, so the refresh has no button to work on. It must log
    // that and leave levelBtns empty.
    UIScreenManager::UpdateBtn.Raise(1);
    EXPECT_TRUE(log.Contains("buttons not created "));
    EXPECT_TRUE(manager->levelBtns.empty());

    OpenLevelSelect();
    save->WriteLevelStarStatus(1, 1);
    // The highest unlocked level was never written, so the request itself is what unlocks button
    // 1; the colour comes from the stored star status.
    UIScreenManager::UpdateBtn.Raise(1);
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(StarColoured(1));

    save->WriteLevelStarStatus(1, 0);
    UIScreenManager::UpdateBtn.Raise(1);
    EXPECT_TRUE(ButtonAt(1).interactable);
    EXPECT_TRUE(StarColoured(1)) << "a refresh only ever colours";
}

TEST_F(UIScreenManagerTest, RefreshOfALevelWithoutButtonWarnsAndAddsNoEntry) {
    OpenLevelSelect();
    // Capturing starts after the selector is open, so the one expected line belongs to the
    // refresh.
    ws::LogCapture log(engine.log());
    UIScreenManager::UpdateBtn.Raise(7);
    EXPECT_EQ(manager->levelBtns.size(), 3u);
    // Checks that looking up an absent ID does not insert an empty entry for it.
    EXPECT_EQ(manager->levelBtns.count(7), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("7"), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace ws
