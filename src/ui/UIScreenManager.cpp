// The screen switch over the authored tree, the lazily built level selector and the in-game level label.
#include "ui/UIScreenManager.h"

#include <algorithm>
#include <string>

#include "flow/GameManager.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "persistence/SaveDataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/ButtonClickHandler.h"
#include "ui/DecideStar.h"

namespace ws {

namespace {
// Shows one screen at a time out of a tree of pages and popups, builds the level selector the
// first time it opens, and keeps its buttons and the in-game label in step with the save store.
// Requests come in over channels hooked up in OnEnable; both OpenScreen and the game's LevelLoad
// end in UpdateUIScreens, which notes the screen asked for and lets loopList switch the objects.
// The selector methods share levelBtns, keyed by level ID from 0, and take an empty map to mean
// that the buttons are not built yet.
int StoredStar(int id) {
    SaveDataManager* save = SaveDataManager::instance.get();
    return save ? save->ReadLevelStarStatus(id) : 0;
}

// Completed at some time in no more swipes than the level's par.
bool FinishedInPar(int id) {
    SaveDataManager* save = SaveDataManager::instance.get();
    const int best = save ? save->ReadLevelBestSwipes(id) : 0;
    const int par = LevelLoader::GetLevelPar.Ask(id).value_or(-1);
    // A best of 0 means no stored result and a par of -1 no stated par, so both must be positive
    // before they are compared: best 4 on par 5 passes, best 6 fails, and best 0 fails although 0
    // <= 5.
    return best > 0 && par > 0 && best <= par;
}
}  // namespace

void UIScreenManager::OnEnable() {
    Listen<&UIScreenManager::UpdateUIScreens>(OpenScreen);
    if (GameManager* game = GameManager::instance.get()) {
        Listen<&UIScreenManager::ShowIngameUI>(game->LevelLoad);
    } else {
        engine().log().Warning("UIScreenManager: no GameManager when enabled; level loads will not show the in-game page");
    }
    Listen<&UIScreenManager::UpdateLevelBtn>(UpdateBtn);
    Listen<&UIScreenManager::_UpdateParMark>(UpdateParMark);
    Listen<&UIScreenManager::_UpdateLevelNameText>(LevelLoader::LoadLevelByID);
    Listen<&UIScreenManager::BoardCovered>(GetInput::IsBoardCovered);
}

// Before the first switch shownScreen is none, which counts as the board being in view.
bool UIScreenManager::BoardCovered() {
    return shownScreen != UiScreens::none && shownScreen != UiScreens::HomePage_0 && shownScreen != UiScreens::InGameUIPage_0;
}

// Goes through the channel, so it reaches UpdateUIScreens only because OnEnable has already
// subscribed it.
void UIScreenManager::OnStart() { OpenScreen.Raise(UiScreens::HomePage_0); }

void UIScreenManager::UpdateUIScreens(UiScreens id) {
    // Listeners hear of the page before it changes: a board leaves on HomeScreenOpen while still shown.
    GameManager* game = GameManager::instance.get();
    if (id == UiScreens::LevelSelectPage_0) {
        if (game) game->LevelSelectScreenOpen.Raise();
        // Built once and kept; if no button could be made the map stays empty, and the next
        // opening tries again.
        if (levelBtns.empty()) PopulateLevelSelector();
        SaveDataManager* save = SaveDataManager::instance.get();
        // The unlocked ID can lie one past the last level once all are done: with 30 buttons, 30
        // becomes 29, so the last chapter opens. With no buttons the result is -1, which
        // ShowChapter clamps to the first chapter.
        ShowChapter(ChapterOf(std::min(save ? save->ReadMaxUnlockedLevel() : 0, static_cast<int>(levelBtns.size()) - 1)));
        MarkNextLevel();
    } else if (id == UiScreens::HomePage_0) {
        if (game) game->HomeScreenOpen.Raise();
    }
    // Set before the tree is walked, so a component enabled on the way that asks BoardCovered is
    // answered for the new screen.
    shownScreen = id;
    loopList(AllScreens, nullptr, id);
}

// Walks depth first, hiding each entry and showing it again if its Id matches. An Id found nowhere
// in the tree therefore leaves every screen hidden.
void UIScreenManager::loopList(std::vector<Screen>& childScreens, Screen* parent, UiScreens searchvalue) {
    // Indexed afresh every step: showing a screen enables its components, which may touch the tree.
    for (std::size_t i = 0; i < childScreens.size(); ++i) {
        if (GameObject* screen = childScreens[i].screen.get()) screen->SetActive(false);
        if (childScreens[i].Id == searchvalue) {
            if (GameObject* screen = childScreens[i].screen.get()) screen->SetActive(true);
            // The page was visited, and hidden, before its popups, so it has to be shown again
            // here. Only the direct parent is; a match nested deeper would not bring back the page
            // above that.
            if (parent)
                if (GameObject* page = parent->screen.get()) page->SetActive(true);
        }
        if (i < childScreens.size() && !childScreens[i].childs.empty())
            loopList(childScreens[i].childs, &childScreens[i], searchvalue);
    }
}

void UIScreenManager::ShowIngameUI() { UpdateUIScreens(UiScreens::InGameUIPage_0); }

void UIScreenManager::PopulateLevelSelector() {
    Log& log = engine().log();
    if (!BtnPrefeb) {
        log.Error("UIScreenManager: BtnPrefeb is not set; the level selector cannot be built");
        return;
    }
    SaveDataManager* save = SaveDataManager::instance.get();
    const int unlocked = save ? save->ReadMaxUnlockedLevel() : 0;

    const auto levels = LevelLoader::GetAllLevels.Ask();
    if (!levels) log.Warning("UIScreenManager: no level catalogue answered GetAllLevels; the level selector stays empty");
    // No answer and an answer holding a null catalogue both count as zero levels.
    const int count = levels && *levels ? static_cast<int>((*levels)->size()) : 0;

    // Each button is a copy of the same template, so a missing part is reported for the first copy
    // only.
    bool reportedMissing = false;
    for (int i = 0; i < count; ++i) {
        GameObject& copy = engine().Instantiate(*BtnPrefeb, PlaceToPopulate.get());
        auto* star = copy.GetComponent<DecideStar>();
        auto* button = copy.GetComponent<Button>();
        auto* label = copy.GetComponentInChildren<Text>(true);
        if (!reportedMissing && (!star || !button || !label)) {
            reportedMissing = true;
            log.Error("UIScreenManager: level button template '" + BtnPrefeb->name + "' lacks" + (button ? "" : " a Button on its root") +
                      (star ? "" : " a DecideStar on its root") + (label ? "" : " a Text") + "; those parts of the buttons are skipped");
        }
        if (star) {
            star->StarStatus(StoredStar(i));
            star->ParStatus(FinishedInPar(i));
        }
        if (button) {
            // The level ID is captured by value, so each button keeps its own; the click handler
            // is looked up at press time and may be absent without stopping the load.
            button->AddListener([i] {
                LevelLoader::LoadLevelByID.Raise(i);
                if (ButtonClickHandler* handler = ButtonClickHandler::instance.get()) handler->PlayBtnAudio();
            });
        }
        if (label) label->text = std::to_string(i + 1);
        // The unlocked ID is itself playable: with 2 stored, IDs 0 to 2 can be pressed and 3
        // onwards cannot.
        if (button && i > unlocked) button->interactable = false;
        levelBtns[i] = &copy;
    }
}

// A chapter with first 10 and count 5 holds IDs 10 to 14. Where chapters overlap, the earlier one
// in the list wins.
int UIScreenManager::ChapterOf(int id) const {
    for (std::size_t k = 0; k < Chapters.size(); ++k)
        if (id >= Chapters[k].first && id < Chapters[k].first + Chapters[k].count) return static_cast<int>(k);
    return -1;
}

void UIScreenManager::ShowChapter(int chapter) {
    const int chapters = static_cast<int>(Chapters.size());
    if (chapters == 0) {  // one page of every level
        for (auto& [id, button] : levelBtns)
            if (GameObject* b = button.get()) b->SetActive(true);
        for (GameObject* arrow : {PreviousChapterBtn.get(), NextChapterBtn.get()})
            if (arrow) arrow->SetActive(false);
        if (Text* t = ChapterTxt.get()) t->text = "";
        return;
    }
    // Clamping lets NextChapter and PreviousChapter step blindly: with 3 chapters, asking for 3
    // from the last one stays on 2. The early return above matters here, since std::clamp must not
    // be given an upper bound of -1.
    shownChapter = std::clamp(chapter, 0, chapters - 1);
    const LevelChapter& c = Chapters[shownChapter];
    for (auto& [id, button] : levelBtns)
        if (GameObject* b = button.get()) b->SetActive(id >= c.first && id < c.first + c.count);
    if (GameObject* arrow = PreviousChapterBtn.get()) arrow->SetActive(shownChapter > 0);
    if (GameObject* arrow = NextChapterBtn.get()) arrow->SetActive(shownChapter + 1 < chapters);
    if (Text* t = ChapterTxt.get())
        t->text = "Chapter " + std::to_string(shownChapter + 1) + " of " + std::to_string(chapters) + (c.title.empty() ? "" : ": " + c.title);
}

// Visits each button, so the former mark goes out in the same pass. When the unlocked ID is past
// the last level, no button is marked.
void UIScreenManager::MarkNextLevel() {
    SaveDataManager* save = SaveDataManager::instance.get();
    const int next = save ? save->ReadMaxUnlockedLevel() : 0;
    for (const auto& [id, ref] : levelBtns)
        if (GameObject* copy = ref.get())
            if (GameObject* mark = copy->Find("NextMark")) mark->SetActive(id == next);
}

// Unlocks the button without asking the save store, so raise UpdateBtn only for a level that may
// be played. The next-level mark is not moved here; it follows when the selector is next opened.
void UIScreenManager::UpdateLevelBtn(int id) {
    if (levelBtns.empty()) {
        engine().log().Info("buttons not created ");
        return;
    }
    // Looked up, never indexed: a refresh for an unknown level must not invent an entry.
    const auto it = levelBtns.find(id);
    GameObject* copy = it == levelBtns.end() ? nullptr : it->second.get();
    if (!copy) {
        engine().log().Warning("UIScreenManager: no level button for level ID " + std::to_string(id) + "; refresh ignored");
        return;
    }
    if (auto* button = copy->GetComponent<Button>()) button->interactable = true;
    if (auto* star = copy->GetComponent<DecideStar>()) {
        star->StarStatus(StoredStar(id));
        star->ParStatus(FinishedInPar(id));
    }
}

// Unlike UpdateLevelBtn, this leaves the star and the lock alone and passes over an unknown level
// without a log line.
void UIScreenManager::_UpdateParMark(int id) {
    const auto it = levelBtns.find(id);
    GameObject* copy = it == levelBtns.end() ? nullptr : it->second.get();
    if (auto* marks = copy ? copy->GetComponent<DecideStar>() : nullptr) marks->ParStatus(FinishedInPar(id));
}

void UIScreenManager::_UpdateLevelNameText(int id) {
    if (LevelLoader::Refuses(id)) return;  // no level comes, so the label keeps the one shown
    if (Text* text = LevelTxt.get()) text->text = LevelTextPrefix + std::to_string(id + 1);
}

}  // namespace ws
