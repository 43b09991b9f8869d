// The real program heard: `warpslide play --script` in a window under Xvfb, its sound written by OpenAL
// Soft's wave backend. The same script run headless gives the record of which sound starts when; the
// window's game runs on the wall clock, so the record's times line up with the file's, once the click of
// the play block has told how long the program took to start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Program.h"
#include "support/WavFile.h"

namespace ws::app {
namespace {

namespace fs = std::filesystem;

// Menu music, the play block, a swipe over the star, then the settings: sound off, back home and onto
// the settings block again with a swipe that must stay silent, music off.
const char* kScript = R"(wait 2f
key W
wait 4s
swipe right
wait 2.5s
click Canvas/InGamePage/HomeBtn
wait 1s
key D
wait 2.5s
toggle Canvas/SettingPage/SoundOffToggle on
wait 0.3s
click Canvas/SettingPage/BackBtn
wait 0.3s
key D
wait 3s
toggle Canvas/SettingPage/MusicOffToggle on
wait 1s
)";

// When each clip first starts after `after` seconds, by the headless record of the same script.
double RecordTime(const nlohmann::json& sounds, const std::string& clip, double after = -1.0) {
    for (const auto& p : sounds) {
        const double t = p["frame"].get<double>() / 60.0;
        if (p["clip"] == clip && t > after) return t;
    }
    return -1.0;
}

TEST(PlaySoundTest, TheProgramSoundsAsItsRecordSays) {
    const fs::path folder = fs::temp_directory_path() / ("warpslide-sound-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "run.txt") << kScript << "snapshot\n";
    std::ofstream(folder / "play.txt") << kScript << "quit\n";
    std::ofstream(folder / "wave.conf") << "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\nsample-type=int16\n"
                                        << "[wave]\nfile=" << (folder / "heard.wav").string() << "\n";

    // Boards of cell size 10, a step of 1.25 s, keep the sounds far enough apart to hear one by one.
    const std::string levels = " --levels " WS_FIXTURES_DIR "/slow-levels";
    const ProgramRun record = RunProgram("run --headless --script " + (folder / "run.txt").string() + levels);
    ASSERT_EQ(record.exitCode, 0) << record.err;
    const nlohmann::json sounds = nlohmann::json::parse(record.out)["sounds"];
    const double click = RecordTime(sounds, "button-play"), swipe = RecordTime(sounds, "swipe", click);
    const double star = RecordTime(sounds, "star-collect");
    const double back = RecordTime(sounds, "button-back");
    ASSERT_GT(click, 0.0);
    ASSERT_GT(star, swipe);
    ASSERT_GT(back, star);

    // The GL driver and SDL's D-Bus keep memory past exit; the sound's own leaks are the other tests' to find.
    const ProgramRun play = RunProgram("play --script " + (folder / "play.txt").string() + levels + " --save " + (folder / "save.db").string(),
                                       "ASAN_OPTIONS=detect_leaks=0 ALSOFT_CONF=" + (folder / "wave.conf").string() + " xvfb-run -a ");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    EXPECT_EQ(play.err.find("[warning]"), std::string::npos) << play.err;
    const test::Wav wav = test::ReadWav((folder / "heard.wav").string());
    ASSERT_GT(wav.seconds(), 10.0);

    // The window's game runs on the wall clock, except that a frame longer than the game lets one be (a
    // level loading on a busy machine) is cut short: from then on the program is behind the record, never
    // ahead of it. So each sound is waited for from the earliest the record allows, and no later one is
    // placed by the record alone: a heard sound anchors the next, and the star is timed from the swipe,
    // with no script wait between them, only the units' own motion, which both runs time alike.
    // A sound counts when its 10 ms are 3 times the 0.4 s before and louder than the music's own onsets.
    constexpr double kOverMusic = 3.0, kEffectLevel = 0.06;
    auto rise = [&](double from, double to) { return wav.Rise(from, to, kOverMusic, kEffectLevel); };
    const double end = wav.seconds();
    // The sound device opens once the first frame is drawn, and the file with it: its start may come a
    // few frames after the game's clock started, so the click may be heard a little before its record time.
    const double heardClick = rise(click - 0.4, end);
    ASSERT_GT(heardClick, 0.0) << "no click of the play block";
    const double offset = heardClick - click;

    EXPECT_GT(wav.Rms(0.3, heardClick - 0.1), 0.005) << "music on the menu from the start";
    const double heardSwipe = rise(offset + swipe - 0.1, end);
    ASSERT_GT(heardSwipe, 0.0) << "no swipe";
    const double heardStar = rise(heardSwipe + star - swipe - 0.15, end);
    EXPECT_NEAR(heardStar, heardSwipe + star - swipe, 0.08) << "the star, after the swipe heard at " << heardSwipe << " s";

    // The last sound heard is the play block's click on the way to the settings (the sound goes off on
    // that page); after it only music, though the record holds the muted swipe and clicks.
    const double mutedSwipe = RecordTime(sounds, "swipe", back + 3.0);
    const double lastClick = RecordTime(sounds, "button-play", back);
    const double musicOff = RecordTime(sounds, "button-toggle");
    ASSERT_GT(mutedSwipe, lastClick) << "the muted swipe is in the record";
    ASSERT_GT(musicOff, mutedSwipe);
    const double heardLastClick = rise(std::max(heardStar, 0.0) + lastClick - star - 0.1, end);
    ASSERT_GT(heardLastClick, 0.0) << "no click on the way to the settings";
    EXPECT_LT(rise(heardLastClick + 0.3, end), 0.0) << "an effect heard with the sound off";

    // The music switch goes off 1 s of game time before the script quits: the music fades out there, and
    // the file ends in silence at least that long, less the fade.
    const double heardEnd = wav.End(1e-3);
    EXPECT_GT(heardEnd, heardLastClick + musicOff - lastClick - 0.1) << "the music stopped before its switch went off";
    EXPECT_GT(end - heardEnd, 0.8) << "music after the music switch went off";
    EXPECT_GT(wav.Rms(heardEnd - 1.2, heardEnd - 0.2), 0.003) << "music plays on with the effects off";
    EXPECT_LT(wav.peakRaw, 32767) << "a sample at full scale";
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ws::app
