/*
 * Builds the whole interface as objects under the canvas and ties it to the game in both
 * directions. Button and toggle listeners hold a Ref to their handler, while the handlers, the
 * screen manager and the play aids are given pointers to the labels, groups and switches they work
 * with. BuildScreens drives it: each page function makes its panel and controls, popups are hung
 * under the in-game page, everything is hidden, and the tree of screens goes back to the caller.
 * Rects are written in one reference frame with y growing upwards, so moving a panel does not move
 * the controls listed inside it.
 */
#include "content/Screens.h"

#include <memory>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "content/Clips.h"
#include "content/SoundCue.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "ui/BlockLabels.h"
#include "ui/ButtonClickHandler.h"
#include "ui/DecideStar.h"
#include "ui/HintShower.h"
#include "ui/LevelCompletePopupShower.h"
#include "ui/SwipeCounter.h"
#include "ui/SwipeUndo.h"
#include "ui/StarTally.h"

namespace ws::content {

namespace {

constexpr Color kPanel{0.08f, 0.1f, 0.16f, 0.92f};
constexpr Color kButton{0.18f, 0.40f, 0.76f, 1.0f};  // quiet: white text on it reads at better than 4.5 : 1
constexpr Color kAccent{0.09f, 0.50f, 0.34f, 1.0f};  // the action a screen wants
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.5f};        // over the game behind a popup
// For panels that only group their children: fully transparent, so a group can be switched on and
// off as one object without drawing a box.
constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Rect kFull{0, 0, kReferenceWidth, kReferenceHeight};
// Centred in the frame: 47 + 320 + 47 = 414 across and 198 + 340 + 198 = 736 up. Popups that pass
// their own rect keep the same x and width.
constexpr Rect kPopup{47, 198, 320, 340};

// The panel is an object with one Image on it. Callers fetch that Image again with GetComponent to
// set a sprite, corner radius or backdrop, and they use the result unchecked, so the Image has to
// stay on the panel's own object.
GameObject& MakePanel(GameObject& parent, const std::string& name, Rect rect, Color color) {
    auto& o = parent.engine().CreateObject(name, &parent);
    auto& image = o.AddComponent<Image>();
    image.rect = rect;
    image.color = color;
    return o;
}

// The method is a template argument, so the listener captures nothing but the Ref. The Ref is read
// at each click and a null handler makes the click do nothing, which lets the screens be built
// with no handler linked. One button may be bound several times, usually once for the action and
// once for its sound.
template <auto Method>
void Bind(Button& button, ButtonClickHandler* handler) {
    Ref<ButtonClickHandler> ref(handler);
    button.AddListener([ref] {
        if (ButtonClickHandler* h = ref.get()) (h->*Method)();
    });
}

// The play aids' buttons: undo and hint make their own sound, and none when refused.
template <class T, auto Method>
void BindAid(Button& button, T* aid) {
    // Same null rule as Bind, with the aid's class as a parameter so that undo and hint can share
    // it.
    Ref<T> ref(aid);
    button.AddListener([ref] {
        if (T* a = ref.get()) (a->*Method)();
    });
}

// The ad manager's counterpart of Bind. A button that uses it gets its click sound from a separate
// Bind to the button handler.
template <auto Method>
void BindAds(Button& button, AdManager* ads) {
    Ref<AdManager> ref(ads);
    button.AddListener([ref] {
        if (AdManager* a = ref.get()) (a->*Method)();
    });
}

// An on/off switch of a setting; its press animation is a short pulse of its scale.
Toggle& MakeToggle(GameObject& parent, const std::string& name, Rect rect, const std::string& label, ToggleGroup& group,
                   bool on, Ref<TweenAnimation>& animation) {
    // Background, switch and pulse all sit on this one object, so the scale animation acts on the
    // object that holds the switch; the label is a child.
    auto& o = parent.engine().CreateObject(name, &parent);
    auto& background = o.AddComponent<Image>();
    background.rect = rect;
    background.color = kButton;
    auto& toggle = o.AddComponent<Toggle>();
    toggle.rect = rect;
    // The starting state is set silently, before SettingPage binds any listener, so building the
    // page does not count as the player changing a setting.
    toggle.SetIsOnWithoutNotify(on);
    toggle.SetGroup(group);
    // The label gives up 24 units on the left and keeps the right edge: a switch at x 77 and 120
    // wide gets a label from 101, 96 wide, and both end at 197.
    MakeLabel(o, "Label", {rect.x + 24, rect.y, rect.width - 24, rect.height}, label, 22.0f);  // the switch mark sits at the left
    auto& pulse = o.AddComponent<TweenAnimation>();
    pulse.property = TweenProperty::Scale;
    pulse.to = Vec3(1.15f);
    pulse.duration = 0.1f;
    // Two yoyo loops make one trip out to 1.15 and one back, so the switch ends at the scale it
    // began with. An odd count would leave it enlarged.
    pulse.loops = 2;
    pulse.loopType = LoopType::Yoyo;
    // The pulse must not run when the page appears. It is passed out through the animation
    // parameter, and SettingPage gives it to the button handler.
    pulse.autoPlay = false;
    animation = &pulse;
    return toggle;
}

// Unlike Bind, this forwards the switch's new value, so the handler method must take a bool and
// can tell switching on from switching off.
template <auto Method>
void BindToggle(Toggle& toggle, ButtonClickHandler* handler) {
    Ref<ButtonClickHandler> ref(handler);
    toggle.AddListener([ref](bool value) {
        if (ButtonClickHandler* h = ref.get()) (h->*Method)(value);
    });
}

// A block's name on a small dark tag, so that it reads over any part of the board.
GameObject& BlockTag(GameObject& parent, const std::string& name, const std::string& text) {
    // Built at the origin because a tag has no fixed place on the page: HomePage hands the tags to
    // BlockLabels together with the board holder they follow.
    auto& tag = MakePanel(parent, name, {0, 0, 88, 26}, kPanel);
    // Half of the 26 unit height, which rounds the ends into a pill. Change both together.
    tag.GetComponent<Image>()->cornerRadius = 13.0f;
    // Bold is set by hand because MakeLabel turns it on only from size 22, and this text is 16.
    MakeLabel(tag, "Label", {0, 0, 88, 26}, text, 16.0f).bold = true;
    return tag;
}

// The save notice is read once, while the page is being built, and its label exists only if there
// was something to say then. Code that looks the label up by path has to accept its absence.
GameObject& HomePage(GameObject& canvas, GameObject* boardHolder) {
    auto& page = MakePanel(canvas, "HomePage", kFull, kClear);
    MakeLabel(page, "Title", {57, 630, 300, 60}, "warpslide", 44.0f);
    MakeLabel(page, "Hint", {27, 40, 360, 60}, "Swipe or press W A S D: push your unit onto a block", 18.0f);
    // Under the title, when the save cannot keep the player's progress.
    if (const std::string notice = page.engine().store().notice(); !notice.empty())
        MakeLabel(page, "SaveNotice", {12, 572, 390, 52}, notice, 15.0f).color = {1.0f, 0.78f, 0.35f, 1.0f};
    auto& labels = page.AddComponent<BlockLabels>();
    labels.BoardHolder = boardHolder;
    labels.Tags = {&BlockTag(page, "PlayTag", "Play"), &BlockTag(page, "LevelsTag", "Levels"), &BlockTag(page, "SettingsTag", "Settings")};
    return page;
}

// Made twice, for the in-game page and for the died popup. Both are named UndoBtn, so a path
// lookup needs the parent's name to tell them apart.
Button& UndoButton(GameObject& parent, Rect rect, SwipeUndo* undo) {
    auto& button = MakeButton(parent, "UndoBtn", rect, "Undo");
    BindAid<SwipeUndo, &SwipeUndo::Undo>(button, undo);
    return button;
}

// The swipe counter under the level's name, Undo and Hint beside the skip, the hint's arrow over the board.
void PlayAids(GameObject& page, const ScreenLinks& links) {
    // The labels are created even when no counter is linked; they then just keep the text given
    // here.
    auto& title = MakeLabel(page, "LevelTitle", {77, 650, 260, 28}, "", 18.0f);
    auto& counter = MakeLabel(page, "SwipeText", {77, 624, 260, 26}, "Swipes 0", 18.0f);
    if (links.counter) {
        links.counter->TitleTxt = &title;
        links.counter->CounterTxt = &counter;
    }
    // Undo, Skip and Hint form one row at y 20: 12 to 124, 137 to 277 and 290 to 402. That leaves
    // gaps of 13 and a margin of 12 on each side, so widening one means shifting the others.
    UndoButton(page, {12, 20, 112, 48}, links.undo);
    auto& hint = MakeButton(page, "HintBtn", {290, 20, 112, 48}, "Hint");
    BindAid<HintShower, &HintShower::ShowHint>(hint, links.hints);
    // Centred on the frame: 147 + 60 = 207 is half of 414, and 308 + 60 = 368 is half of 736.
    auto& arrow = MakePanel(page, "HintArrow", {147, 308, 120, 120}, {1.0f, 0.93f, 0.55f, 0.9f});
    auto& message = MakeLabel(page, "HintText", {27, 76, 360, 30}, "", 18.0f);
    if (links.hints) {
        links.hints->ArrowImage = arrow.GetComponent<Image>();
        links.hints->MessageTxt = &message;
    }
    // Arrow and message start hidden by their own flags, so opening the in-game page does not
    // bring up a hint nobody asked for.
    arrow.SetActive(false);
    message.gameObject().SetActive(false);
}

// The play aids and the popups are added to this page afterwards by BuildScreens, which is why it
// must be built before them.
GameObject& InGamePage(GameObject& canvas, ButtonClickHandler* h, AdManager* ads, UIScreenManager& manager) {
    auto& page = MakePanel(canvas, "InGamePage", kFull, kClear);
    manager.LevelTxt = &MakeLabel(page, "LevelText", {107, 680, 200, 40}, "Level - 1", 26.0f);
    auto& restart = MakeButton(page, "RestartBtn", {12, 676, 94, 48}, "Restart");
    Bind<&ButtonClickHandler::ResetBtnClicked>(restart, h);
    Bind<&ButtonClickHandler::RestartBtnAudio>(restart, h);
    auto& home = MakeButton(page, "HomeBtn", {308, 676, 94, 48}, "Home");
    Bind<&ButtonClickHandler::GotoHomeBtn>(home, h);
    Bind<&ButtonClickHandler::BackBtAudio>(home, h);
    auto& skip = MakeButton(page, "LevelSkipBtn", {137, 20, 140, 48}, "Skip level");
    Bind<&ButtonClickHandler::LevelSkipPopupOpenBtnClicked>(skip, h);
    // A click on Skip does two jobs besides its sound: the button handler opens the popup, and the
    // ad manager decides which of the popup's groups to present. Dropping either binding leaves
    // the other half undone.
    BindAds<&AdManager::DecidePopupBtn>(skip, ads);
    Bind<&ButtonClickHandler::PlayBtnAudio>(skip, h);
    if (h) h->LevelSkipBtn = &skip.gameObject();
    return page;
}

// The popup becomes a child of the in-game page, so it can be seen only while that page is active.
GameObject& MakePopup(GameObject& inGame, const std::string& name, Rect rect = kPopup) {
    auto& popup = MakePanel(inGame, name, rect, kPanel);
    popup.GetComponent<Image>()->backdrop = kDim;
    popup.GetComponent<Image>()->cornerRadius = 18.0f;
    return popup;
}

// Works on buttons from MakeButton, which puts the background Image on the button's own object. A
// button without one would be a null dereference here.
void Accent(Button& button) { button.gameObject().GetComponent<Image>()->color = kAccent; }

// The video offer has three states, each a transparent group over the same area of the popup:
// offer, searching and failed. The ad manager receives all three groups and switches between them;
// hiding a group hides its text and button together.
GameObject& SkipPopup(GameObject& inGame, ButtonClickHandler* h, AdManager* ads) {
    auto& popup = MakePopup(inGame, "SkipLevelPopup");
    MakeLabel(popup, "Title", {67, 470, 280, 48}, "Skip this level?", 28.0f);
    MakeLabel(popup, "Offer", {67, 420, 280, 40}, "Watch a video to go on", 18.0f);

    auto& watch = MakePanel(popup, "WatchVideoGroup", {87, 320, 240, 80}, kClear);
    // Lies inside its group's area but is given in frame coordinates: x 97 is 10 units in from the
    // group's 87, not 97 units in.
    auto& watchBtn = MakeButton(watch, "WatchVideoBtn", {97, 330, 220, 56}, "Watch video");
    Accent(watchBtn);
    BindAds<&AdManager::ShowVideo>(watchBtn, ads);
    Bind<&ButtonClickHandler::PlayBtnAudio>(watchBtn, h);

    auto& loading = MakePanel(popup, "LoadingGroup", {87, 320, 240, 80}, kClear);
    MakeLabel(loading, "Text", {87, 340, 240, 40}, "Looking for a video...", 20.0f);

    auto& error = MakePanel(popup, "ErrorGroup", {87, 300, 240, 100}, kClear);
    MakeLabel(error, "Text", {87, 360, 240, 36}, "No video right now", 20.0f);
    auto& again = MakeButton(error, "TryAgainBtn", {117, 304, 180, 48}, "Try again");
    BindAds<&AdManager::TryAgainForAd>(again, ads);
    Bind<&ButtonClickHandler::PlayBtnAudio>(again, h);

    auto& close = MakeButton(popup, "CloseBtn", {137, 220, 140, 48}, "Close");
    Bind<&ButtonClickHandler::LevelSkipPopupCloseBtnClicked>(close, h);
    Bind<&ButtonClickHandler::BackBtAudio>(close, h);
    if (ads) {
        ads->showVideoBtn = &watch;
        ads->showLoadingBtn = &loading;
        ads->showErrorBtn = &error;
    }
    // Only the offer is left on, because the groups overlap and two active ones would draw over
    // each other.
    loading.SetActive(false);
    error.SetActive(false);
    return popup;
}

// The y given is the bottom of the Restart and Home row, and Next sits 67 above it. With the
// default 220 the row spans 220 to 272 and Next 287 to 339, leaving a gap of 15. Popups of another
// height pass their own y.
void PopupButtons(GameObject& popup, ButtonClickHandler* h, bool next, float y = 220) {
    if (next) {
        auto& nextBtn = MakeButton(popup, "NextBtn", {117, y + 67, 180, 52}, "Next level");
        Accent(nextBtn);
        Bind<&ButtonClickHandler::NextLevelBtnClicked>(nextBtn, h);
        Bind<&ButtonClickHandler::PlayBtnAudio>(nextBtn, h);
    }
    auto& restart = MakeButton(popup, "RestartBtn", {67, y, 130, 52}, "Restart");
    Bind<&ButtonClickHandler::ResetBtnClicked>(restart, h);
    Bind<&ButtonClickHandler::RestartBtnAudio>(restart, h);
    auto& home = MakeButton(popup, "HomeBtn", {217, y, 130, 52}, "Home");
    Bind<&ButtonClickHandler::GotoHomeBtn>(home, h);
    Bind<&ButtonClickHandler::BackBtAudio>(home, h);
}

// The earned star and its grey shadow occupy the same rect, and the shower holds both so that it
// can turn on the one that fits the result. Each carries its own SoundCue, so showing an object is
// also what triggers its sound.
GameObject& LevelCompletePopup(GameObject& inGame, ButtonClickHandler* h, SwipeCounter* counter) {
    auto& popup = MakePopup(inGame, "LevelCompletePopup");
    MakeLabel(popup, "Title", {67, 476, 280, 48}, "Level complete", 30.0f);
    auto& shower = popup.AddComponent<LevelCompletePopupShower>();
    shower.allStarSuccesfullyColletedClip = Clips().starSuccess;
    shower.failedToCollectAllStarClip = Clips().starFail;
    popup.AddComponent<AudioSource>();

    auto& star = MakePanel(popup, "Star", {182, 420, 50, 50}, {1.0f, 0.82f, 0.15f, 1.0f});
    star.GetComponent<Image>()->sprite = "star";
    // SoundCue starts its wait in OnEnable and keeps its default delay of 0.35 s here, so the
    // sound follows the star's appearance instead of coinciding with it. Activating the star for
    // any other purpose would play it too.
    auto& starCue = star.AddComponent<SoundCue>();
    starCue.actions.Add<&LevelCompletePopupShower::SuccesStarAudio>(shower, "SuccesStarAudio");

    auto& shadow = MakePanel(popup, "StarShadow", {182, 420, 50, 50}, {0.3f, 0.3f, 0.35f, 1.0f});
    shadow.GetComponent<Image>()->sprite = "star";
    auto& shadowCue = shadow.AddComponent<SoundCue>();
    shadowCue.actions.Add<&LevelCompletePopupShower::IsFailStarAudio>(shower, "IsFailStarAudio");

    // The three result lines stack downwards from 392 to 349, which leaves 10 units above the top
    // of Next at 339. A further line would need a taller popup.
    auto& result = MakeLabel(popup, "ResultText", {57, 392, 300, 26}, "", 19.0f);
    auto& starPar = MakeLabel(popup, "StarParText", {57, 370, 300, 22}, "", 16.0f);
    auto& hints = MakeLabel(popup, "HintsText", {57, 349, 300, 20}, "", 16.0f);
    if (counter) {
        counter->ResultTxt = &result;
        counter->StarParTxt = &starPar;
        counter->HintsTxt = &hints;
    }

    shower.StarToDisplay = &star;
    shower.starShadowToDisplay = &shadow;
    // Both must be off at first: each cue fires on enable, so an object left on would play its
    // sound whenever the popup opened, whatever the result.
    star.SetActive(false);
    shadow.SetActive(false);
    PopupButtons(popup, h, true);
    return popup;
}

// Sized to what it holds: the title over the two buttons, with no empty band between them.
GameObject& PlayerDiedPopup(GameObject& inGame, ButtonClickHandler* h, SwipeUndo* undo) {
    auto& popup = MakePopup(inGame, "PlayerDiedPopup", {47, 238, 320, 262});
    MakeLabel(popup, "Title", {67, 395, 280, 80}, "Your unit was destroyed", 28.0f);
    // The row starts 20 above the popup's lower edge at 238, and 258 + 67 = 325 is the slot a Next
    // button would take. Undo is placed there, so its y has to follow any change to this one.
    PopupButtons(popup, h, false, 258);
    UndoButton(popup, {117, 325, 180, 52}, undo);  // where Next sits on the completion popup
    return popup;
}

GameObject& AllLevelCompletePopup(GameObject& inGame, ButtonClickHandler* h) {
    auto& popup = MakePopup(inGame, "AllLevelCompletePopup", {47, 243, 320, 250});
    MakeLabel(popup, "Title", {67, 393, 280, 80}, "Every level complete!", 28.0f);
    auto& star = MakePanel(popup, "StarIcon", {109, 337, 36, 36}, {1.0f, 0.82f, 0.15f, 1.0f});
    star.GetComponent<Image>()->sprite = "star";
    auto& tally = MakeLabel(popup, "Stars", {149, 335, 170, 40}, "Stars: 0 of 0", 22.0f);
    // Left aligned so the text keeps its place beside the star, which ends at 145, however many
    // digits the tally has.
    tally.alignment = TextAlign::Left;
    popup.AddComponent<StarTally>().Label = &tally;
    // No Next button, since there is no further level to go to; the row again starts 20 above the
    // popup's lower edge, 243 + 20 = 263.
    PopupButtons(popup, h, false, 263);
    return popup;
}

GameObject& LevelSelectPage(GameObject& canvas, ButtonClickHandler* h, UIScreenManager& manager) {
    auto& page = MakePanel(canvas, "LevelSelectPage", kFull, kPanel);
    MakeLabel(page, "Title", {57, 650, 300, 56}, "Levels", 36.0f);
    // A page a chapter: its name under the title, arrows to the chapters before and after.
    manager.ChapterTxt = &MakeLabel(page, "ChapterTitle", {57, 616, 300, 30}, "", 20.0f);
    auto& previous = MakeButton(page, "PreviousChapterBtn", {12, 610, 48, 44}, "<");
    auto& next = MakeButton(page, "NextChapterBtn", {354, 610, 48, 44}, ">");
    // The arrows call the screen manager directly, not the button handler, so they need their own
    // Ref and null check. Only their sound goes through the handler.
    Ref<UIScreenManager> pages(&manager);
    previous.AddListener([pages] {
        if (UIScreenManager* m = pages.get()) m->PreviousChapter();
    });
    next.AddListener([pages] {
        if (UIScreenManager* m = pages.get()) m->NextChapter();
    });
    Bind<&ButtonClickHandler::BackBtAudio>(previous, h);
    Bind<&ButtonClickHandler::BackBtAudio>(next, h);
    manager.PreviousChapterBtn = &previous.gameObject();
    manager.NextChapterBtn = &next.gameObject();
    auto& grid = page.engine().CreateObject("LevelGrid", &page);
    auto& layout = grid.AddComponent<GridLayout>();
    // Five across: a chapter's ten to fifteen levels sit under its name; a catalogue without chapters
    // shows up to forty on its one page, eight rows down to Back.
    layout.rect = {39, 106, 336, 500};
    layout.cellSize = {56, 56};
    layout.spacing = {14, 10};
    // Five columns fill the rect's width exactly: 5 x 56 for the cells plus 4 x 14 for the gaps is
    // 336. Changing the cell size, the spacing or the count means working the width out again.
    layout.columns = 5;
    // The grid stays empty here. The manager gets it as the parent for the level buttons, along
    // with their template, which BuildScreens sets.
    manager.PlaceToPopulate = &grid;
    auto& back = MakeButton(page, "BackBtn", {137, 40, 140, 52}, "Back");
    Bind<&ButtonClickHandler::GotoHomeBtn>(back, h);
    Bind<&ButtonClickHandler::BackBtAudio>(back, h);
    return page;
}

// Each setting is a pair of switches, On and Off, in a ToggleGroup of its own, so choosing one for
// music leaves the sound pair alone. The pairs start at On; the sound manager gets all four
// switches and the button handler their pulses.
GameObject& SettingPage(GameObject& canvas, ButtonClickHandler* h, SoundManager* sound) {
    auto& page = MakePanel(canvas, "SettingPage", kFull, kPanel);
    MakeLabel(page, "Title", {57, 650, 300, 56}, "Settings", 36.0f);
    // Empty until MakeToggle fills them through its reference parameter, so they may be handed to
    // the handler only after all four switches exist.
    Ref<TweenAnimation> soundOnAnim, soundOffAnim, musicOnAnim, musicOffAnim;

    MakeLabel(page, "SoundLabel", {57, 520, 300, 40}, "Sound", 26.0f);
    auto& soundGroup = page.engine().CreateObject("SoundGroup", &page).AddComponent<ToggleGroup>();
    auto& soundOn = MakeToggle(page, "SoundOnToggle", {77, 450, 120, 56}, "On", soundGroup, true, soundOnAnim);
    auto& soundOff = MakeToggle(page, "SoundOffToggle", {217, 450, 120, 56}, "Off", soundGroup, false, soundOffAnim);

    MakeLabel(page, "MusicLabel", {57, 360, 300, 40}, "Music", 26.0f);
    auto& musicGroup = page.engine().CreateObject("MusicGroup", &page).AddComponent<ToggleGroup>();
    auto& musicOn = MakeToggle(page, "MusicOnToggle", {77, 290, 120, 56}, "On", musicGroup, true, musicOnAnim);
    auto& musicOff = MakeToggle(page, "MusicOffToggle", {217, 290, 120, 56}, "Off", musicGroup, false, musicOffAnim);

    BindToggle<&ButtonClickHandler::SoundToggleONClicked>(soundOn, h);
    BindToggle<&ButtonClickHandler::SoundToggleOFFClicked>(soundOff, h);
    BindToggle<&ButtonClickHandler::MusicToggleONClicked>(musicOn, h);
    BindToggle<&ButtonClickHandler::MusicToggleOFFClicked>(musicOff, h);
    if (h) {
        h->ToggleOnBtnAnim = soundOnAnim;
        h->ToggleOffBtnAnim = soundOffAnim;
        h->ToggleMusicOnBtnAnim = musicOnAnim;
        h->ToggleMusicOffBtnAnim = musicOffAnim;
    }
    if (sound) {
        sound->AudioToggleOn = &soundOn;
        sound->AudioToggleOff = &soundOff;
        sound->MusicToggleOn = &musicOn;
        sound->MusicToggleOff = &musicOff;
    }
    auto& back = MakeButton(page, "BackBtn", {137, 40, 140, 52}, "Back");
    Bind<&ButtonClickHandler::GotoHomeBtn>(back, h);
    Bind<&ButtonClickHandler::BackBtAudio>(back, h);
    return page;
}

}  // namespace

// Background Image and Button share one object and one rect, so what is drawn is also what can be
// clicked. The text is a child named Label, and the caller adds the listeners.
Button& MakeButton(GameObject& parent, const std::string& name, Rect rect, const std::string& label) {
    auto& o = parent.engine().CreateObject(name, &parent);
    auto& image = o.AddComponent<Image>();
    image.rect = rect;
    image.color = kButton;
    auto& button = o.AddComponent<Button>();
    button.rect = rect;
    MakeLabel(o, "Label", rect, label, 22.0f);
    return button;
}

// Returns the Text so that callers can keep a pointer to it or override its colour, weight or
// alignment afterwards.
Text& MakeLabel(GameObject& parent, const std::string& name, Rect rect, const std::string& text, float size) {
    auto& o = parent.engine().CreateObject(name, &parent);
    auto& label = o.AddComponent<Text>();
    label.rect = rect;
    label.text = text;
    label.fontSize = size;
    // The limit is inclusive: 22 is bold, 20 is not. Resizing a label across it changes the weight
    // as well.
    label.bold = size >= 22.0f;  // titles and buttons
    return label;
}

// The template is made on the first call and shared by every later one. Its build function keeps
// no state and fills whichever root it is given, so one template serves all the level buttons.
TemplatePtr LevelButtonTemplate() {
    static const TemplatePtr t = [] {
        auto tmpl = std::make_shared<Template>();
        tmpl->name = "LevelBtn";
        tmpl->build = [](GameObject& root) {
            // Parts of the button are measured from its own corner at 0, 0, and the size must
            // equal the grid's 56 x 56 cell in LevelSelectPage.
            const Rect r{0, 0, 56, 56};
            auto& image = root.AddComponent<Image>();
            image.rect = r;
            image.color = kButton;
            root.AddComponent<Button>().rect = r;
            auto& decide = root.AddComponent<DecideStar>();
            MakeLabel(root, "Label", {0, 13, 56, 30}, "1", 22.0f);
            auto& star = root.engine().CreateObject("Star", &root).AddComponent<Image>();
            star.rect = {37, 37, 18, 18};
            star.sprite = "star";
            // Grey is the look before a star is earned. DecideStar holds this image and the gold
            // OnColor to change it to.
            star.color = {0.3f, 0.3f, 0.35f, 1.0f};
            decide.MyStarImage = &star;
            decide.ParMark = &MakeLabel(root, "ParMark", {0, 2, 56, 14}, "", 12.0f);
            decide.OnColor = {1.0f, 0.82f, 0.15f, 1.0f};
            // Shown on the level that Play would load: the next one to play.
            auto& mark = root.engine().CreateObject("NextMark", &root).AddComponent<Image>();
            // The frame reaches 4 units past the 56 unit button on each side. With 10 units
            // between rows, marked cells stay clear of their neighbours, so a thicker frame needs
            // wider spacing.
            mark.rect = {-4, -4, 64, 64};
            mark.sprite = "frame";
            mark.color = {1.0f, 1.0f, 1.0f, 1.0f};
            mark.gameObject().SetActive(false);
        };
        return tmpl;
    }();
    return t;
}

// The popups take the in-game page as parent, so that page comes first. The links for buttons,
// ads, sound, counter and hints may be null: the code checks them before writing to their fields,
// and the controls are still built.
std::vector<Screen> BuildScreens(GameObject& canvas, const ScreenLinks& links, UIScreenManager& manager) {
    ButtonClickHandler* h = links.buttons;
    auto& home = HomePage(canvas, links.boardHolder);
    auto& inGame = InGamePage(canvas, h, links.ads, manager);
    PlayAids(inGame, links);
    auto& skip = SkipPopup(inGame, h, links.ads);
    auto& complete = LevelCompletePopup(inGame, h, links.counter);
    auto& allComplete = AllLevelCompletePopup(inGame, h);
    auto& died = PlayerDiedPopup(inGame, h, links.undo);
    auto& select = LevelSelectPage(canvas, h, manager);
    auto& settings = SettingPage(canvas, h, links.sound);
    manager.BtnPrefeb = LevelButtonTemplate();

    // Every screen starts hidden; the manager opens the home page before the first frame.
    for (GameObject* s : {&home, &inGame, &skip, &complete, &allComplete, &died, &select, &settings}) s->SetActive(false);

    // The tree repeats the object hierarchy: four pages at the top, with the four popups listed
    // under the in-game page that owns them. A new screen needs an entry here and a place in the
    // hiding loop above.
    return {
        {UiScreens::HomePage_0, &home, {}},
        {UiScreens::InGameUIPage_0, &inGame,
         {{UiScreens::IGU_skipLevel_Popup_1, &skip, {}},
          {UiScreens::IGU_LevelComplete_Popup_1, &complete, {}},
          {UiScreens::IGU_AllLevelComplete_Popup_1, &allComplete, {}},
          {UiScreens::IGU_PlayerDied_Popup_1, &died, {}}}},
        {UiScreens::LevelSelectPage_0, &select, {}},
        {UiScreens::SettingUIPage_0, &settings, {}},
    };
}

}  // namespace ws::content
