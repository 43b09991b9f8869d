// The button handlers: what each press requests and in which order, the sound switches, the level skip,
// the delayed death popup and the one button-sound source.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "persistence/SaveDataManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/Tween.h"
#include "ui/ButtonClickHandler.h"
#include "ui/UIScreenManager.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Makes a fresh clip object on every call, so two clips compare equal only when they are the same
// object; the name is what the play list is checked against.
AudioClipPtr Clip(const std::string& name) { return std::make_shared<AudioClip>(AudioClip{name, 0.5}); }

// Runs a real handler, save manager and audio source on an engine with headless services.
// Listeners on the class-wide channels turn requests into text in one shared list, so a test can
// check the order of calls across different channels with a single comparison. Tests that need a
// level catalogue add it themselves.
class ButtonClickHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        save = &engine.CreateObject("Save").AddComponent<SaveDataManager>();
        auto& o = engine.CreateObject("Handler");
        source = &o.AddComponent<AudioSource>();
        handler = &o.AddComponent<ButtonClickHandler>();
        handler->PlayBtnClip = Clip("play");
        handler->RestartBtnClip = Clip("restart");
        handler->BackBtnClip = Clip("back");
        handler->ToggleBtnClip = Clip("toggle");

        // These listeners capture the fixture and are not removed here: the channels outlive it,
        // and the test main's reset of class-wide state around each test is what drops them.
        UIScreenManager::OpenScreen.Add(Key(), [this](UiScreens s) { events.push_back(std::string("open ") + ToString(s)); });
        UIScreenManager::UpdateBtn.Add(Key(), [this](int id) { events.push_back("updateBtn " + std::to_string(id)); });
        LevelLoader::LoadMenuLevel.Add(Key(), [this] { events.push_back("menu"); });
        LevelInfo::ResetLevelCollectedStar.Add(Key(), [this] { events.push_back("resetStars"); });
    }
    // A stand-in level catalogue at level `current`.
    void AddCatalogue() {
        // Loading is only noted and leaves `current` as it was, so with 2 as the current level a
        // press for the next one asks for 3 however many presses came before.
        LevelLoader::LoadLevelByID.Add(Key(), [this](int id) { events.push_back("load " + std::to_string(id)); });
        LevelLoader::GetCurrentLevelID.Add(Key(), [this] { return current; });
    }
    // One key serves every channel the fixture listens on; the fixture's address tells its
    // listeners from those of other objects.
    HandlerKey Key() { return {this, nullptr}; }
    HeadlessAudio& audio() { return static_cast<HeadlessAudio&>(engine.audio()); }
    std::vector<std::string> PlayedClips() {
        std::vector<std::string> out;
        for (const auto& p : audio().TakePlays()) out.push_back(p.clip);
        return out;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    // Borrowed from objects created through the engine, so these pointers are good no longer than
    // it is.
    SaveDataManager* save = nullptr;
    AudioSource* source = nullptr;
    ButtonClickHandler* handler = nullptr;
    std::vector<std::string> events;
    int current = 2;
};

TEST_F(ButtonClickHandlerTest, EachPressRequestsItsLevelAndScreenInOrder) {
    AddCatalogue();
    struct Case {
        const char* name;
        std::function<void(ButtonClickHandler&)> press;
        std::vector<std::string> expected;
    };
    // The rows share one handler and one save. The start row expects level 0 from a save without
    // progress, so a row that stored progress ahead of it could change its result.
    const std::vector<Case> cases = {
        {"start on a first run", [](auto& h) { h.StartBtnClicked(); }, {"load 0"}},
        {"reset", [](auto& h) { h.ResetBtnClicked(); }, {"load 2"}},
        {"next", [](auto& h) { h.NextLevelBtnClicked(); }, {"load 3", "open InGameUIPage_0"}},
        {"level select", [](auto& h) { h.LevelSelectBtnClicked(); }, {"open LevelSelectPage_0"}},
        {"settings", [](auto& h) { h.SettingBtnClicked(); }, {"open SettingUIPage_0"}},
        {"home", [](auto& h) { h.GotoHomeBtn(); }, {"menu", "open HomePage_0"}},
        {"skip popup open", [](auto& h) { h.LevelSkipPopupOpenBtnClicked(); }, {"open IGU_skipLevel_Popup_1"}},
        {"skip popup close", [](auto& h) { h.LevelSkipPopupCloseBtnClicked(); }, {"open InGameUIPage_0"}},
        {"skip", [](auto& h) { h.WatchVideoAdBtnClicked(); }, {"resetStars", "updateBtn 3", "load 3", "open InGameUIPage_0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a row would also see the requests of the rows before it.
        events.clear();
        c.press(*handler);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(ButtonClickHandlerTest, StartLoadsTheHighestUnlockedLevelNotTheLastPlayed) {
    AddCatalogue();
    // The three candidates differ, 4 unlocked, 1 last played and 2 from the catalogue, so the
    // number loaded tells which one the handler used.
    save->WriteMaxUnlockedLevel(4);
    save->WriteCurrentUserLevel(1);
    handler->StartBtnClicked();
    EXPECT_EQ(events, std::vector<std::string>{"load 4"});
}

TEST_F(ButtonClickHandlerTest, WithoutACatalogueOnlyTheScreensChange) {
    // Reset must add nothing here, since the list is compared only after the next-level press and
    // may hold just that press's screen.
    handler->ResetBtnClicked();
    handler->NextLevelBtnClicked();
    EXPECT_EQ(events, std::vector<std::string>{"open InGameUIPage_0"});
    events.clear();
    handler->WatchVideoAdBtnClicked();  // a reward with no level to skip: the popup must not stay open
    // The button-update listener is in place even without a catalogue, so its missing entry means
    // the handler did not raise that channel.
    EXPECT_EQ(events, (std::vector<std::string>{"resetStars", "open InGameUIPage_0"}));
}

TEST_F(ButtonClickHandlerTest, SkipLeavesTheSkippedLevelsStarAsStored) {
    AddCatalogue();
    // Level 2 is skipped and level 3 is opened. Their opposite values catch a star granted to the
    // first as well as one wiped from the second.
    save->WriteLevelStarStatus(2, 0);
    save->WriteLevelStarStatus(3, 1);
    handler->WatchVideoAdBtnClicked();
    EXPECT_EQ(save->ReadLevelStarStatus(2), 0);
    EXPECT_EQ(save->ReadLevelStarStatus(3), 1);
}

TEST_F(ButtonClickHandlerTest, SwitchHandlersActOnlyWhenTheirSwitchTurnsOn) {
    handler->SoundToggleONClicked(false);
    handler->SoundToggleOFFClicked(false);
    handler->MusicToggleONClicked(false);
    handler->MusicToggleOFFClicked(false);
    // Nothing has been written since the engine was made, so a single stored key from any of the
    // four calls would fail this.
    EXPECT_TRUE(engine.store().All().empty());
    EXPECT_TRUE(PlayedClips().empty());

    handler->SoundToggleOFFClicked(true);
    EXPECT_EQ(save->ReadUserAudioSetting(), 0);
    EXPECT_TRUE(PlayedClips().empty()) << "turning sound off is silent";
    EXPECT_EQ(source->volume, 0.0f);

    handler->MusicToggleOFFClicked(true);
    EXPECT_EQ(save->ReadUserMusicSetting(), 0);
    // Plays are compared by clip name alone, so the volume of 0 set by the sound switch above does
    // not hide this one.
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{"toggle"});
}

TEST_F(ButtonClickHandlerTest, EachSwitchRestartsOnlyItsOwnAnimation) {
    // The order must match `presses` below, because press i is expected to start animation i and
    // no other.
    Ref<TweenAnimation>* slots[] = {&handler->ToggleOnBtnAnim, &handler->ToggleOffBtnAnim, &handler->ToggleMusicOnBtnAnim,
                                    &handler->ToggleMusicOffBtnAnim};
    std::vector<TweenAnimation*> animations;
    for (Ref<TweenAnimation>* slot : slots) {
        auto& animation = engine.CreateObject("Switch").AddComponent<TweenAnimation>();
        // Turned off before the first frame, so that a playing animation can be put down to a
        // press.
        animation.autoPlay = false;
        *slot = &animation;
        animations.push_back(&animation);
    }
    engine.Step();
    const std::function<void(ButtonClickHandler&)> presses[] = {
        [](auto& h) { h.SoundToggleONClicked(true); }, [](auto& h) { h.SoundToggleOFFClicked(true); },
        [](auto& h) { h.MusicToggleONClicked(true); }, [](auto& h) { h.MusicToggleOFFClicked(true); }};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        SCOPED_TRACE("switch " + std::to_string(i));
        // Clears what the previous press started; otherwise animation 0 could still be running
        // when switch 1 is judged.
        for (TweenAnimation* a : animations) a->Rewind();
        presses[i](*handler);
        for (std::size_t j = 0; j < animations.size(); ++j) EXPECT_EQ(animations[j]->IsPlaying(), i == j) << "animation " << j;
    }
}

TEST_F(ButtonClickHandlerTest, SoundOnPlaysTheSwitchSoundAtTheNewFullVolume) {
    SoundManager::UpdateAudio.Raise(0);  // sound was off
    // Proves the silent start: if the source were already at full volume, the check for 1 at the
    // end would show nothing.
    ASSERT_EQ(source->volume, 0.0f);
    handler->SoundToggleONClicked(true);
    EXPECT_EQ(save->ReadUserAudioSetting(), 1);
    const auto plays = audio().TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "toggle");
    // This is the volume noted with the play, so the handler has to raise the volume before it
    // plays the clip; the other order would give 0.
    EXPECT_EQ(plays[0].volume, 1.0f);
}

TEST_F(ButtonClickHandlerTest, MusicOnStartsATrackAndPlaysTheSwitchSound) {
    auto& soundObject = engine.CreateObject("Sound");
    auto& sound = soundObject.AddComponent<SoundManager>();
    sound.bgMusicAudioSource = &soundObject.AddComponent<AudioSource>();
    // With a single track in the list, the expected name does not depend on how a track is picked.
    sound.backGroundMusics = {Clip("track")};
    handler->MusicToggleONClicked(true);
    EXPECT_EQ(save->ReadUserMusicSetting(), 1);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"track", "toggle"}));
}

TEST_F(ButtonClickHandlerTest, DeathPopupOpensAfterTheWaitUnlessCancelled) {
    handler->ShowDeathPopup(false);  // nothing running: nothing to stop
    handler->ShowDeathPopup(true);
    // The two advances bracket the wait: no popup by 1.4 s, and one by 1.6 s.
    engine.AdvanceSeconds(1.4);
    EXPECT_TRUE(events.empty());
    engine.AdvanceSeconds(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"open IGU_PlayerDied_Popup_1"});

    events.clear();
    handler->ShowDeathPopup(false);
    handler->ShowDeathPopup(true);
    engine.AdvanceSeconds(1.0);
    handler->ShowDeathPopup(false);
    // Makes 3 s since the request, well past the wait, so a countdown that survived the cancel
    // would have opened the popup by now.
    engine.AdvanceSeconds(2.0);
    EXPECT_TRUE(events.empty()) << "the unit's object went within the wait";
    EXPECT_FALSE(handler->isRunning);
}

TEST_F(ButtonClickHandlerTest, ButtonSoundsShareOneSourceAndReplaceEachOther) {
    handler->PlayBtnAudio();
    handler->RestartBtnAudio();
    const auto plays = audio().TakePlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].source, plays[1].source);
    // The second press leaves its own clip on the shared source, while the play list still holds
    // both requests.
    EXPECT_EQ(source->clip, handler->RestartBtnClip);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace ws
