// Which screen is visible: every page and popup is one object of a small authored tree; the manager
// hides them all and shows the one requested (and a popup's page). It also owns the level selector and
// the in-game level label.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Channel.h"
#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Template.h"
#include "platform/Ui.h"

namespace ws {

class GameObject;
class GameManager;

// One entry of the screen tree.
struct Screen {
    UiScreens Id = UiScreens::none;
    Ref<GameObject> screen;
    std::vector<Screen> childs;
};

// A run of levels the selector shows as one page.
struct LevelChapter {
    std::string title;
    int first = 0, count = 0;
};

class UIScreenManager : public Component {
public:
    static inline ClassChannel<void(UiScreens)> OpenScreen;
    static inline ClassChannel<void(int)> UpdateBtn;
    // A level's best result changed: its button's par mark follows (nothing while the buttons are unbuilt).
    static inline ClassChannel<void(int)> UpdateParMark;

    std::vector<Screen> AllScreens;
    TemplatePtr BtnPrefeb;
    Ref<GameObject> PlaceToPopulate;
    std::map<int, Ref<GameObject>> levelBtns;
    Ref<Text> LevelTxt;
    const std::string LevelTextPrefix = "Level - ";
    // The selector's pages: one chapter at a time, opening on the chapter of the next level to play.
    // Without chapters every level shows on one page.
    std::vector<LevelChapter> Chapters;
    Ref<Text> ChapterTxt;
    Ref<GameObject> PreviousChapterBtn, NextChapterBtn;
    int shownChapter = 0;
    UiScreens shownScreen = UiScreens::none;  // the screen asked for last

    // The home page and the in-game page leave the board in view; every other page and every popup covers it.
    bool BoardCovered();

    void UpdateUIScreens(UiScreens id);
    void loopList(std::vector<Screen>& childScreens, Screen* parent, UiScreens searchvalue);
    void ShowIngameUI();
    void PopulateLevelSelector();
    void UpdateLevelBtn(int id);
    void _UpdateParMark(int id);
    // Shows the mark of the level that Play would load (a button's "NextMark" child) on that button only.
    void MarkNextLevel();
    void _UpdateLevelNameText(int id);
    void ShowChapter(int chapter);
    void NextChapter() { ShowChapter(shownChapter + 1); }
    void PreviousChapter() { ShowChapter(shownChapter - 1); }
    int ChapterOf(int id) const;  // -1 when no chapter holds it

protected:
    void OnEnable() override;
    void OnStart() override;
};

}  // namespace ws
