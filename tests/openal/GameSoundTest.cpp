// The whole game heard through OpenAL (its wave backend), frames paced in real time: music from the
// start on the menu, the play block's click, a swipe and the star where the record puts them, nothing
// of the effects once the sound switch is off, silence once the music switch is off, and never a sample
// at full scale. About ten seconds of play.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/HeadlessGame.h"
#include "openal/WaveDevice.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeardAudio.h"
#include "platform/openal/OpenAlAudio.h"
#include "support/WavFile.h"

namespace ws::app {
namespace {

using Clock = std::chrono::steady_clock;

class GameSoundTest : public ::testing::Test {
protected:
    // Frames at 60 a second of wall time, as the window would run them.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_until(start_ + std::chrono::microseconds(frame_ * 1'000'000 / 60));
            ran_.push_back(std::chrono::duration<double>(Clock::now() - start_).count());
            game_.Frames(1);
            ++frame_;
        }
    }
    void Seconds(double s) { Play(static_cast<int>(s * 60)); }
    // A quick swipe of 150 pixels from the middle of the screen, its frames paced like the others.
    void Swipe(Vec2 direction) {
        const Vec2 middle{207.0f, 368.0f};
        game_.TouchBegin(middle);
        Play(3);
        game_.TouchEnd(middle + direction * 150.0f);
        Play(1);
    }
    // The game frame at which the record says a clip started, after a frame; -1 if it never did.
    int FrameOf(const std::string& clip, int after = -1) const {
        for (const auto& p : sounds_)
            if (p["clip"] == clip && p["frame"].get<int>() > after) return p["frame"].get<int>();
        return -1;
    }
    void Take() {
        const nlohmann::json snapshot = game_.Snapshot();
        for (const auto& p : snapshot["sounds"]) sounds_.push_back(p);
    }
    void Click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(game_.Click(path, error)) << error;
    }
    void Toggle(const std::string& path) {
        std::string error;
        ASSERT_TRUE(game_.SetToggle(path, true, error)) << error;
    }

    static GameOptions Heard() {
        GameOptions options;
        // Boards of cell size 10, a step of 1.25 s: the swipe, the star and the clicks come far enough
        // apart to be heard one by one.
        options.levelsFolder = WS_FIXTURES_DIR "/slow-levels";
        options.speakers = [](Log& log) { return OpenAudio({}, log); };
        return options;
    }

    const std::string& wav_ = test::WaveFile();
    Clock::time_point opening_ = Clock::now();
    HeadlessGame game_{Heard()};
    Clock::time_point start_ = Clock::now();
    int frame_ = 0;
    std::vector<double> ran_;  // when each frame ran, seconds after start_: a busy machine runs some late
    nlohmann::json sounds_ = nlohmann::json::array();
};

TEST_F(GameSoundTest, MenuSwipeAndStarAreHeardAndTheSwitchesSilenceThem) {
    ASSERT_TRUE(dynamic_cast<HeardAudio*>(&game_.engine().audio())) << "no speakers";
    Play(2);
    game_.TapKey(Key::W);  // onto the play block: level 1
    Seconds(4.0);
    Swipe({1.0f, 0.0f});  // over the star onto the battery
    Seconds(2.5);
    Click("Canvas/InGamePage/HomeBtn");
    Seconds(1.0);
    game_.TapKey(Key::D);  // onto the settings block, which opens the settings page
    Seconds(2.5);
    Toggle("Canvas/SettingPage/SoundOffToggle");
    Seconds(0.3);
    const int soundOff = frame_;
    Click("Canvas/SettingPage/BackBtn");  // a page covers the board: the way back onto the block is from home
    Seconds(0.3);
    game_.TapKey(Key::D);  // its swipe sound is muted
    Seconds(3.0);
    Toggle("Canvas/SettingPage/MusicOffToggle");
    const int musicOff = frame_;
    Seconds(1.0);
    Take();
    const double played = static_cast<double>(frame_) / 60.0;

    const int button = FrameOf("button-play"), swipe = FrameOf("swipe", button), star = FrameOf("star-collect");
    const int mutedSwipe = FrameOf("swipe", soundOff);
    ASSERT_GT(button, 0);
    ASSERT_GT(swipe, button);
    ASSERT_GT(star, swipe);
    ASSERT_GT(mutedSwipe, soundOff) << "the muted swipe is still in the record";

    game_.engine().UseAudio(std::make_unique<HeadlessAudio>());  // closes the device, which finishes the file
    const test::Wav wav = test::ReadWav(wav_);
    ASSERT_GT(wav.seconds(), played * 0.9) << wav_;

    // The file starts when the device opens, while the game is made, before frame 0; the click of the
    // play block tells how long before.
    // A sound counts when its 10 ms are 3 times the 0.4 s before and louder than the music's own onsets.
    constexpr double kOverMusic = 3.0, kEffectLevel = 0.06;
    const double making = std::chrono::duration<double>(start_ - opening_).count();
    // A sound played in frame F is heard from the frame's wall time on (the frame numbers the record
    // gives count from 1, after the first step). The device starts writing a little after it opens,
    // so the click is looked for from somewhat before.
    auto ranAt = [&](int frame) { return ran_.at(static_cast<std::size_t>(frame - 1)); };
    const double click = wav.Rise(ranAt(button) - 0.1, ranAt(button) + making + 0.2, kOverMusic, kEffectLevel);
    ASSERT_GT(click, 0.0) << "no click of the play block";
    const double offset = click - ranAt(button);
    auto at = [&](int frame) { return offset + ranAt(frame); };
    auto heard = [&](int frame) { return wav.Rise(at(frame) - 0.15, at(frame) + 0.3, kOverMusic, kEffectLevel); };

    EXPECT_GT(wav.Rms(0.3, at(button) - 0.1), 0.005) << "music on the menu from the start";
    EXPECT_NEAR(heard(swipe), at(swipe), 0.08) << "the swipe; the click at " << click << " s";
    EXPECT_NEAR(heard(star), at(star), 0.08) << "the star; the click at " << click << " s";

    const double music = wav.Rms(at(soundOff), at(musicOff));
    EXPECT_GT(music, 0.003) << "music plays on with the effects off";
    EXPECT_LT(heard(mutedSwipe), 0.0) << "the swipe heard with the sound off";
    EXPECT_LT(wav.Rms(at(musicOff) + 0.3, ranAt(frame_) + offset), 1e-3) << "music after the music switch went off";
    EXPECT_LT(wav.peakRaw, 32767) << "a sample at full scale";
}

}  // namespace
}  // namespace ws::app
