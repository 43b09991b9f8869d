// Music and sound switches: the start sequence from the stored settings, and the music source's states.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "persistence/SaveDataManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

// Checks how SoundManager turns the stored settings into toggles, announcements and music. The
// fixture wires four toggles, a music source and three tracks; a test then changes the store or
// the source, and the first Step runs the start sequence. With music on, that sequence starts the
// source twice: once with a drawn track, and again when the announcement makes the manager restart
// it. The later tests call PlayBgMusic and _UpdateMusic directly to move between the silent and
// playing states.
AudioClipPtr Clip(std::string name) { return std::make_shared<AudioClip>(AudioClip{std::move(name), 120.0}); }

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        // Member initialisers run before this body, so the SoundManager already exists here; both
        // components are in place before the first Step.
        engine.CreateObject("SaveData").AddComponent<SaveDataManager>();
        // This clip is not among the tracks, so the clip on the source tells whether a track was
        // drawn or the scene's own one was kept.
        music.clip = sceneTrack;
        music.volume = 0.15f;
        sound.AudioToggleOn = &audioOn;
        sound.AudioToggleOff = &audioOff;
        sound.MusicToggleOn = &musicOn;
        sound.MusicToggleOff = &musicOff;
        sound.backGroundMusics = tracks;
        sound.bgMusicAudioSource = &music;
    }

    // Called from the member initialisers below, which works only because engine is declared above
    // them.
    Toggle& MakeToggle(const char* name) { return engine.CreateObject(name).AddComponent<Toggle>(); }
    const std::vector<SoundPlay>& plays() { return static_cast<HeadlessAudio&>(engine.audio()).plays(); }
    // Compares pointers, not names: a clip counts as a track only if it is the same object.
    bool IsTrack(const AudioClipPtr& clip) const { return std::find(tracks.begin(), tracks.end(), clip) != tracks.end(); }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    AudioClipPtr sceneTrack = Clip("scene-track");
    std::vector<AudioClipPtr> tracks{Clip("track-a"), Clip("track-b"), Clip("track-c")};
    Toggle& audioOn = MakeToggle("AudioOn");
    Toggle& audioOff = MakeToggle("AudioOff");
    Toggle& musicOn = MakeToggle("MusicOn");
    Toggle& musicOff = MakeToggle("MusicOff");
    AudioSource& music = engine.CreateObject("Music").AddComponent<AudioSource>();
    SoundManager& sound = engine.CreateObject("Sound").AddComponent<SoundManager>();
    // The channels are static, so the recorders can listen before the manager has started and miss
    // none of its announcements.
    test::ChannelRecorder<int> heardAudio{SoundManager::UpdateAudio};
    test::ChannelRecorder<int> heardMusic{SoundManager::UpdateMusic};
};

TEST_F(SoundManagerTest, FirstRunSelectsTheOnTogglesAndPlaysATrack) {
    std::vector<bool> audioOnNotified;
    audioOn.AddListener([&](bool on) { audioOnNotified.push_back(on); });
    engine.Step();
    EXPECT_TRUE(audioOn.isOn());
    EXPECT_FALSE(audioOff.isOn());
    EXPECT_TRUE(musicOn.isOn());
    EXPECT_FALSE(musicOff.isOn());
    // The exact list also rules out a second notification for the same switch.
    EXPECT_EQ(audioOnNotified, std::vector<bool>{true}) << "switching on from code reaches the toggle's listeners";
    EXPECT_EQ(heardAudio.calls(), std::vector<int>{1});
    EXPECT_EQ(heardMusic.calls(), std::vector<int>{1});
    EXPECT_EQ(sound.audioValue, 1);
    EXPECT_EQ(sound.musicValue, 1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(IsTrack(music.clip)) << "a drawn track, not the scene's clip";
    EXPECT_FLOAT_EQ(music.volume, 0.15f);
}

TEST_F(SoundManagerTest, TheStartSequenceSelectsEachToggleBeforeItsAnnouncementAndPlaysBeforeTheMusicOne) {
    std::vector<std::string> seen;
    // Counts the plays at the moment of the event, which turns the shared list into a clock for
    // the order of starts and announcements.
    const auto played = [this] { return " after " + std::to_string(plays().size()) + " plays"; };
    audioOn.AddListener([&](bool) { seen.push_back("audio toggle"); });
    musicOn.AddListener([&](bool) { seen.push_back("music toggle" + played()); });
    SoundManager::UpdateAudio.Add(HandlerKey{&seen, nullptr}, [&](int v) { seen.push_back("UpdateAudio " + std::to_string(v)); });
    SoundManager::UpdateMusic.Add(HandlerKey{&seen, nullptr}, [&](int v) { seen.push_back("UpdateMusic " + std::to_string(v) + played()); });
    engine.Step();
    // The music toggle is selected before any start. The drawn track is then play 1 and the
    // manager's restart on the announcement play 2, and both precede the handler added here.
    EXPECT_EQ(seen, (std::vector<std::string>{"audio toggle", "UpdateAudio 1", "music toggle after 0 plays",
                                              "UpdateMusic 1 after 2 plays"}))
        << "the drawn track plays before the announcement, which restarts it";
}

TEST_F(SoundManagerTest, SoundStoredOffSelectsTheOffToggleAndAnnouncesZero) {
    // Must be written before Step, because the start sequence reads it there.
    engine.store().SetInt("userAudioSetting", 0);
    engine.Step();
    EXPECT_TRUE(audioOff.isOn());
    EXPECT_FALSE(audioOn.isOn());
    EXPECT_EQ(heardAudio.calls(), std::vector<int>{0});
    EXPECT_EQ(sound.audioValue, 0);
    EXPECT_TRUE(music.isPlaying()) << "the music switch is separate";
}

TEST_F(SoundManagerTest, MusicStoredOffKeepsTheMusicSilentForGood) {
    engine.store().SetInt("userMusicSetting", 0);
    engine.Step();
    EXPECT_TRUE(musicOff.isOn());
    EXPECT_FALSE(musicOn.isOn());
    EXPECT_EQ(heardMusic.calls(), std::vector<int>{0});
    EXPECT_TRUE(plays().empty()) << "no music at start";
    EXPECT_FLOAT_EQ(music.volume, 0.0f);
    EXPECT_FALSE(music.isPlaying());
    // With the switch off this call must change nothing, or loading a level would bring the music
    // back.
    sound.PlayBgMusic();  // what every level load does
    EXPECT_TRUE(plays().empty());
}

TEST_F(SoundManagerTest, MusicOnRestartsTheCurrentClipAtItsVolume) {
    engine.store().SetInt("userMusicSetting", 0);
    engine.Step();
    sound._UpdateMusic(1);
    EXPECT_EQ(sound.musicValue, 1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.volume, 0.15f);
    ASSERT_EQ(plays().size(), 1u);
    // The scene's clip is still on the source because the draw was skipped while music was off.
    EXPECT_EQ(plays()[0].clip, "scene-track");
    sound.PlayBgMusic();  // the music toggle's handler follows with a drawn track
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_TRUE(IsTrack(music.clip));
}

TEST_F(SoundManagerTest, MusicOffStopsAndSilencesTheSource) {
    engine.Step();
    sound._UpdateMusic(0);
    EXPECT_EQ(sound.musicValue, 0);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.volume, 0.0f);
}

TEST_F(SoundManagerTest, EveryMusicStartDrawsAFreshTrackFromTheList) {
    engine.Step();
    std::vector<std::string> drawn;
    // The start has already drawn one track, so only these 30 are collected. With three equally
    // likely tracks, a given one would be missed with a chance of (2/3)^30, about 5 in a million.
    for (int i = 0; i < 30; ++i) {
        const std::size_t before = plays().size();
        sound.PlayBgMusic();
        ASSERT_EQ(plays().size(), before + 1) << "each level load restarts the music";
        drawn.push_back(plays().back().clip);
    }
    for (const char* name : {"track-a", "track-b", "track-c"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), name), drawn.end()) << name << " is never drawn";
}

TEST_F(SoundManagerTest, ASilentSceneSourceStartsItsOwnClipWhenMusicIsOn) {
    // Silences the source while the stored music setting stays on, which separates the source's
    // volume from the switch: PlayBgMusic starts nothing on a source at volume 0.
    music.volume = 0.0f;
    engine.Step();
    ASSERT_EQ(plays().size(), 1u) << "the drawn track is skipped, the announcement restarts the source";
    EXPECT_EQ(plays()[0].clip, "scene-track");
    EXPECT_TRUE(music.isPlaying());
    // The source held 0 when the sequence ran, so this level comes from the manager and not from
    // the source.
    EXPECT_FLOAT_EQ(music.volume, 0.15f);
}

TEST_F(SoundManagerTest, ASecondCopyRemovesItselfWithoutTouchingTheMusic) {
    auto& second = engine.CreateObject("SecondSound").AddComponent<SoundManager>();
    // The copy gets the same source and tracks, so any start it made would show as an extra play.
    second.bgMusicAudioSource = &music;
    second.backGroundMusics = tracks;
    engine.Step();
    EXPECT_EQ(SoundManager::instance.get(), &sound);
    EXPECT_EQ(heardAudio.calls(), std::vector<int>{1}) << "only the registered manager announces";
    EXPECT_EQ(plays().size(), 2u) << "the drawn track and the registered manager's restart, nothing from the copy";
    // The copy's whole object is gone within the same Step, not just its component.
    EXPECT_EQ(engine.Find("SecondSound"), nullptr);
}

// Does without the fixture, which would supply the very parts that have to be absent. There is no
// SaveDataManager either, and sound is still announced as on.
TEST(SoundManagerAlone, MissingScenePartsAreReportedAndTheDefaultsStillAnnounced) {
    Engine engine{{.echoLog = false}, HeadlessServices()};
    LogCapture log(engine.log());
    std::vector<int> heard;
    SoundManager::UpdateAudio.Add(HandlerKey{&heard, nullptr}, [&](int v) { heard.push_back(v); });
    engine.CreateObject("Lonely").AddComponent<SoundManager>();
    engine.Step();
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_TRUE(log.Contains("SoundManager on Lonely: bgMusicAudioSource is not set; no music will play"));
    EXPECT_TRUE(log.Contains("SoundManager on Lonely: backGroundMusics holds no track"));
    EXPECT_TRUE(log.Contains("SoundManager on Lonely: MusicToggleOff is not set; the settings page will not show it"));
}

}  // namespace
}  // namespace ws
