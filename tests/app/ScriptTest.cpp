// The runner's script reader: what each command reads into, and faults named by file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Program.h"
#include "app/Script.h"

namespace ws::app {
namespace {

// Checks what ParseScript makes of script text, first directly and then through the built program.
// Good text becomes one entry per command, each holding the line it came from; a bad line makes
// the call return false with a message that opens with the file name and line number. The last
// test sees the same refusal from outside, handing script files to RunProgram and reading the exit
// code and standard error.
TEST(ScriptTest, ReadsEveryCommandWithItsLine) {
    const std::string text = "# a comment line\n"
                             "wait 2f\n"
                             "wait 1.5s   # seconds\n"
                             "wait 2\n"
                             "\n"
                             "key W\npress space\nrelease space\n"
                             "touch begin 207 368\ntouch move 10.5 20 3\ntouch end -4 1e3 1\n"
                             "swipe left\n"
                             "click Canvas/LevelSelectPage/LevelGrid/LevelBtn#3\n"
                             "toggle Canvas/SettingPage/SoundOffToggle on\n"
                             "ad fill\nad fail Network error\nad fail\nad reward\nad close\n"
                             "snapshot\n";
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "play.txt", script, error)) << error;
    // Twenty lines of text less the comment and the blank one leave 18 entries. It must stop the
    // test on failure, since the checks below index up to l[17].
    ASSERT_EQ(script.lines.size(), 18u);
    using K = ScriptLine::Kind;
    const auto& l = script.lines;
    EXPECT_EQ(l[0].kind, K::WaitFrames);
    EXPECT_EQ(l[0].frames, 2);
    EXPECT_EQ(l[0].line, 2);
    EXPECT_EQ(l[1].kind, K::WaitSeconds);
    EXPECT_DOUBLE_EQ(l[1].amount, 1.5);
    EXPECT_DOUBLE_EQ(l[2].amount, 2.0);
    EXPECT_EQ(l[3].kind, K::Key);
    EXPECT_EQ(l[3].line, 6);
    EXPECT_EQ(l[4].key, Key::Space);
    EXPECT_EQ(l[7].point, Vec2(10.5f, 20.0f));
    EXPECT_EQ(l[7].finger, 3);
    EXPECT_EQ(l[8].point, Vec2(-4.0f, 1000.0f));
    EXPECT_EQ(l[9].point, Direction::left);
    EXPECT_EQ(l[10].text, "Canvas/LevelSelectPage/LevelGrid/LevelBtn#3");
    EXPECT_TRUE(l[11].on);
    EXPECT_EQ(l[13].text, "Network error");
    // A bare 'ad fail' gets this text by default; the entry before it keeps both of its words as
    // one text.
    EXPECT_EQ(l[14].text, "No fill");
    EXPECT_EQ(l[17].kind, K::Snapshot);
}

struct Fault {
    const char* text;
    const char* says;  // after "play.txt:LINE: "
};

class ScriptFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(ScriptFaultTest, IsNamedWithFileAndLine) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(std::string("wait 2f\n\n") + GetParam().text + "\nsnapshot\n", "play.txt", script, error));
    EXPECT_EQ(error, std::string("play.txt:3: ") + GetParam().says);
}

// The number cases reach past simple bounds: nan compares false with both limits, 3000000000
// exceeds a 32-bit int (2147483647), and 2.5f has the frame suffix without a whole number.
INSTANTIATE_TEST_SUITE_P(
    Faults, ScriptFaultTest,
    ::testing::Values(Fault{"jump", "unknown command 'jump' (wait, key, press, release, touch, swipe, click, toggle, ad, snapshot, undo, hint, tap, screenshot, quit)"},
                      Fault{"wait", "wait takes one amount: 'wait 1.5s', 'wait 30f' or 'wait 2'"},
                      Fault{"tap 10", "tap takes a point of the 414 x 736 frame: two numbers"},
                      Fault{"screenshot", "screenshot takes one file name, such as menu.png"},
                      Fault{"quit now", "quit takes nothing more"},
                      Fault{"wait -1", "'-1' is not an amount of seconds from 0 to 86400"},
                      Fault{"wait 1e300", "'1e300' is not an amount of seconds from 0 to 86400"},
                      Fault{"wait nan", "'nan' is not an amount of seconds from 0 to 86400"},
                      Fault{"wait 2.5f", "'2.5f' is not a whole number of frames from 0 to 10000000"},
                      Fault{"wait 3000000000f", "'3000000000f' is not a whole number of frames from 0 to 10000000"},
                      Fault{"wait -3f", "'-3f' is not a whole number of frames from 0 to 10000000"},
                      Fault{"key", "key takes one key name, such as W or space"},
                      Fault{"press hyper", "'hyper' is no key name"},
                      Fault{"touch begin 1 1 1e300", "'1e300' is not a finger number from 0 to 99"},
                      Fault{"touch begin 1 1 -1", "'-1' is not a finger number from 0 to 99"},
                      Fault{"touch begin nan 1", "touch needs a screen point: two numbers, each within 1000000 pixels"},
                      Fault{"touch move 1 1e300", "touch needs a screen point: two numbers, each within 1000000 pixels"},
                      Fault{"touch lift 1 1", "touch phase 'lift' is none of begin, move, end"},
                      Fault{"swipe sideways", "'sideways' is no direction"},
                      Fault{"toggle Canvas/SettingPage/SoundOnToggle maybe", "toggle takes a path and on or off"},
                      Fault{"ad fill now", "ad fill takes nothing more"},
                      Fault{"ad show", "ad event 'show' is none of fill, fail, reward, close"},
                      Fault{"snapshot now", "snapshot takes nothing more"}));

// The scripts that once ran forever, ran no frames, or converted a number out of range.
TEST(ScriptTest, TheKeptReproducersAreRefusedByTheProgram) {
    const std::filesystem::path folder = std::string(WS_FIXTURES_DIR) + "/scripts";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        const std::string path = entry.path().string();
        const ProgramRun run = RunProgram("run --headless --script " + path);
        // A program killed by a signal would show up as -1 or as the shell's 128 plus the signal
        // number, not as 1.
        EXPECT_EQ(run.exitCode, 1) << path;
        // rfind from position 0 can match only there, which makes this a prefix test; the line
        // number and the reason are left open.
        EXPECT_EQ(run.err.rfind("warpslide: " + path + ":", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "") << path;
    }
    // Without this count an emptied folder would let the test pass having run nothing.
    EXPECT_GE(files, 5);
}

}  // namespace
}  // namespace ws::app
