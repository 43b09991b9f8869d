// The program's command line: validate's exit codes and messages, run's flags and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Program.h"

namespace ws::app {
namespace {

// Runs the built program with a command line and checks its exit code, standard output and
// standard error as a user or a script would meet them. Most tests pass arguments to RunProgram
// and compare the text it captured; those that need a script, a catalogue or a copy of the program
// first lay it out in a temporary folder and remove that at the end. Error texts are matched
// closely because they must name the file, line or flag at fault.
const std::string kLevels = WS_LEVELS_DIR;
const std::string kFixtures = WS_FIXTURES_DIR;

TEST(ValidateTest, ShippedLevelsPassWithExitCodeZero) {
    const ProgramRun folder = RunProgram("validate " + kLevels);
    EXPECT_EQ(folder.exitCode, 0) << folder.err;
    const auto catalogue = nlohmann::json::parse(std::ifstream(kLevels + "/catalogue.json"));
    // The expected count follows the catalogue, so adding a level needs no change here: a
    // catalogue of 10 levels gives "11 files checked".
    const std::size_t files = catalogue["levels"].size() + 1;  // and the menu board
    EXPECT_EQ(folder.out, std::to_string(files) + " files checked, 0 faults\n");
    const ProgramRun one = RunProgram("validate " + kLevels + "/01-first-slide.tmj");
    EXPECT_EQ(one.exitCode, 0) << one.err;
    // A single file is reported in the singular.
    EXPECT_EQ(one.out, "1 file checked, 0 faults\n");
}

TEST(ValidateTest, AFaultAnywhereGivesExitCodeOneAndNamesTheFile) {
    const std::string bad = kFixtures + "/levels/number-overflow.tmj";
    // The sound level comes first and is still counted beside the bad one: two files, one fault.
    const ProgramRun run = RunProgram("validate " + kLevels + "/01-first-slide.tmj " + bad);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "2 files checked, 1 fault\n");
    // rfind with position 0 looks only at the start, so the message must begin with this text;
    // what follows is the parser's own wording.
    EXPECT_EQ(run.err.rfind("error: " + bad + ": not valid JSON: ", 0), 0u) << run.err;

    const ProgramRun catalogue = RunProgram("validate " + kFixtures + "/catalogue-number-overflow");
    EXPECT_EQ(catalogue.exitCode, 1);
    EXPECT_NE(catalogue.err.find("catalogue.json: not valid JSON:"), std::string::npos) << catalogue.err;
}

TEST(ValidateTest, FaultsTheGamePlaysThroughAreFaultsAllTheSame) {
    const ProgramRun run = RunProgram("validate " + kFixtures + "/playable-faults");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("pad-without-end-point.tmj: object 5 (Transporter): field EndPoint: missing"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("teleporter-without-battery.tmj: object 2 (Teleporter): field layer"), std::string::npos) << run.err;
}

// A level too big to prove within the search's bounds is a fault of that level, soon, in both commands;
// the bounds are told in --help.
TEST(ValidateTest, ALevelBeyondTheSearchsBoundsIsNotProvenAndNamed) {
    const std::string crowded = kFixtures + "/big-boards/crowded.tmj";
    // A bound of 300 states keeps the search short, and the message must quote the bound that was
    // given rather than the default.
    const ProgramRun validate = RunProgram("validate --max-states 300 " + crowded);
    EXPECT_EQ(validate.exitCode, 1);
    EXPECT_EQ(validate.out, "1 file checked, 1 fault\n");
    EXPECT_NE(validate.err.find("error: " + crowded + ": not proven within 300 states"), std::string::npos) << validate.err;
    const ProgramRun solve = RunProgram("solve --max-states 300 " + crowded);
    EXPECT_EQ(solve.exitCode, 1);
    EXPECT_NE(solve.err.find("error: " + crowded + ": not proven within 300 states"), std::string::npos) << solve.err;
    for (const char* command : {"validate", "solve"}) {
        const ProgramRun help = RunProgram(std::string(command) + " --help");
        EXPECT_NE(help.out.find("(default 2000000)"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("(default 1024)"), std::string::npos) << help.out;
    }
}

// solve --stats is rate under another name: the same table, the same JSON, the same exit code.
TEST(SolveStatsTest, PrintsWhatRatePrints) {
    const std::string levels = kLevels + "/01-first-slide.tmj " + kLevels + "/02-detours.tmj";
    // Each pair holds the flags to add and a text typical of that format. Looking for it in rate's
    // output is enough, since the output of solve --stats must be identical.
    for (const auto& [flags, says] : {std::pair<std::string, std::string>{"", "along the catalogue"}, {" --json", "\"summary\""}}) {
        const ProgramRun rate = RunProgram("rate " + levels + flags);
        const ProgramRun stats = RunProgram("solve --stats " + levels + flags);
        EXPECT_EQ(rate.exitCode, 0) << rate.err;
        EXPECT_NE(rate.out.find(says), std::string::npos) << rate.out;
        EXPECT_EQ(stats.exitCode, rate.exitCode);
        EXPECT_EQ(stats.out, rate.out);
        EXPECT_EQ(stats.err, rate.err);
    }
}

struct Refused {
    const char* arguments;
    const char* says;  // somewhere on standard error
};

class RefusedFlagTest : public ::testing::TestWithParam<Refused> {};

// Standard output must stay empty, so a refused command line cannot be mistaken for a run that
// produced something.
TEST_P(RefusedFlagTest, ExitsNonZeroNamingTheFlag) {
    const ProgramRun run = RunProgram(GetParam().arguments);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The cases cover flags before and after the subcommand, missing arguments and values that do not
// fit: 2.5 where a whole number is needed, a size of 12 with no second dimension, and 400x20,
// which is well formed but still refused.
INSTANTIATE_TEST_SUITE_P(Flags, RefusedFlagTest,
                         ::testing::Values(Refused{"--fly", "--fly"}, Refused{"run", "--headless is required"},
                                           Refused{"run --headless --frame-time 0", "--frame-time"},
                                           Refused{"run --headless --frames -2", "--frames"},
                                           Refused{"run --headless --seed x", "--seed"},
                                           Refused{"run --headless --script /no/such/script.txt", "--script"},
                                           Refused{"run --headless --levels /no/such/folder", "--levels"},
                                           Refused{"run --headless --set foo=1", "'foo' is no tuning value (maxTryAfterAdShow, swipeThreshold, timeThreshold)"},
                                           Refused{"run --headless --set maxTryAfterAdShow=2.5", "maxTryAfterAdShow: '2.5' is not a whole number from 1 to 1000"},
                                           Refused{"run --headless --set timeThreshold", "'timeThreshold' is not NAME=VALUE"},
                                           Refused{"validate", "paths is required"},
                                           Refused{"validate /no/such/level.tmj", "/no/such/level.tmj"},
                                           Refused{"play --size 12", "--size: '12' is no window size"},
                                           Refused{"--size 400x20", "--size: '400x20' is no window size"},
                                           Refused{"play --ad-fill-rate 2", "--ad-fill-rate"},
                                           Refused{"--fullscreen run --headless", "run excludes --fullscreen"}));

TEST(PlayTest, WithoutADisplayOneLineSaysWhatToDo) {
    // The variables are removed from this process so that the program it starts inherits none of
    // them. They stay unset for tests that run later in the same process.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
    const ProgramRun run = RunProgram("play");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "no display: try `warpslide run --headless` or run under xvfb-run\n");
}

TEST(RunTest, FramesWithoutAScriptGiveOneSnapshotOnStandardOutput) {
    const ProgramRun run = RunProgram("run --headless --frames 3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Parsing the whole output as one JSON value fails if anything but a single snapshot was
    // printed.
    const auto snapshot = nlohmann::json::parse(run.out);
    EXPECT_EQ(snapshot["frame"], 3);
    EXPECT_EQ(snapshot["gameState"], "HomeScreenOpen");
}

TEST(RunTest, ARecordGoesToItsFileAndAFailedClickNamesItsLine) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path folder = fs::temp_directory_path() / ("warpslide-cli-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "play.txt") << "wait 2f\nsnapshot\nclick Canvas/InGamePage/LevelSkipBtn\nsnapshot\n";
    const ProgramRun run = RunProgram("run --headless --script " + (folder / "play.txt").string() + " --record " + (folder / "r.jsonl").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "warpslide: " + (folder / "play.txt").string() + ":3: the button Canvas/InGamePage/LevelSkipBtn is hidden\n");
    EXPECT_EQ(run.out, "");
    const std::string record = ReadAll(folder / "r.jsonl");
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << "the snapshot before the fault is kept";
    fs::remove_all(folder);
}

// A run with nothing to play says which folder and what is missing, and fails, instead of opening on an
// empty home screen.
struct Unplayable {
    // Serves both as part of the temporary folder's name and, with its dashes replaced, as the
    // name of the test case.
    const char* name;
    std::string catalogue;  // written as the folder's catalogue.json; empty: no catalogue.json at all
    const char* says;
};

class UnplayableLevelsTest : public ::testing::TestWithParam<Unplayable> {};

TEST_P(UnplayableLevelsTest, ExitsOneNamingTheFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("warpslide-unplayable-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::create_directories(folder);
    // The shipped home board beside the catalogue, whose entries name files inside its folder.
    for (const char* file : {"menu.tmj", "pieces.tsj"}) fs::create_symlink(fs::path(WS_LEVELS_DIR) / file, folder / file);
    if (!GetParam().catalogue.empty()) std::ofstream(folder / "catalogue.json") << GetParam().catalogue;
    // play must give the same message as the headless run, not one about a display or a window.
    for (const char* command : {"run --headless --frames 2 --levels ", "play --levels "}) {
        const ProgramRun run = RunProgram(command + folder.string());
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.err.rfind("warpslide: the levels folder " + folder.string() + " cannot be played: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    fs::remove_all(folder);
}

// GoogleTest allows only letters, digits and underscores in these names, so "no-menu" becomes
// "no_menu".
INSTANTIATE_TEST_SUITE_P(
    Folders, UnplayableLevelsTest,
    ::testing::Values(Unplayable{"empty", "", "it holds no catalogue.json"},
                      Unplayable{"no-menu", R"({"levels": ["01.tmj"]})", "the home board is missing"},
                      Unplayable{"no-levels", R"({"menu": "menu.tmj", "levels": []})",
                                 "its catalogue.json lists no levels"},
                      Unplayable{"levels-missing", R"({"menu": "menu.tmj", "levels": ["gone.tmj"]})",
                                 "none of the 1 levels its catalogue.json lists loads: "}),
    [](const ::testing::TestParamInfo<Unplayable>& p) { std::string n = p.param.name; std::replace(n.begin(), n.end(), '-', '_'); return n; });

// A copy of the program away from every data folder: where it looked, exit 1; WARPSLIDE_DATA puts it right.
TEST(RunTest, AProgramWithoutDataSaysWhereItLookedAndTheVariableFindsIt) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("warpslide-nodata-" + std::to_string(::getpid()));
    fs::create_directories(folder / "bin");
    // The program is placed in a bin folder because it is expected to look in share/warpslide
    // beside that folder, as the message checked below shows.
    fs::copy_file(WS_PROGRAM, folder / "bin/warpslide", fs::copy_options::overwrite_existing);
    const std::string program = (folder / "bin/warpslide").string();
    // The env prefix removes both variables for this run only, so a developer's own settings
    // cannot help the copy find its levels.
    const ProgramRun lost = RunProgram("run --headless --frames 1", "env -u WARPSLIDE_DATA -u WARPSLIDE_LEVELS ", program);
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_EQ(lost.err.rfind("warpslide: no levels found: WARPSLIDE_DATA (not set); " + (folder / "share/warpslide").string(), 0), 0u) << lost.err;

    fs::create_directories(folder / "data");
    // The variable names the folder that holds levels, not the levels folder itself.
    fs::create_directory_symlink(fs::path(WS_LEVELS_DIR), folder / "data/levels");
    const ProgramRun found = RunProgram("run --headless --frames 1", "WARPSLIDE_DATA=" + (folder / "data").string() + " ", program);
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.out.find("\"HomeScreenOpen\""), std::string::npos) << found.out;
    fs::remove_all(folder);
}

// Two Escapes on the home menu quit the game: a headless run ends there, with the record made so far.
TEST(RunTest, ARunEndsWhereThePlayerQuits) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("warpslide-cli-quit-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The first Escape leaves the game running, so the first snapshot is taken. The second Escape
    // quits, and the last snapshot is never reached. Quitting counts as a normal end, with exit
    // code 0.
    std::ofstream(folder / "quit.txt") << "wait 2f\nkey escape\nwait 2f\nsnapshot\nkey escape\nwait 2f\nsnapshot\n";
    const ProgramRun run = RunProgram("run --headless --script " + (folder / "quit.txt").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "no snapshot after the quit";
    fs::remove_all(folder);
}

// The ad threshold from the command line: with 2, the second try already shows the loaded interstitial.
TEST(RunTest, SetChangesAnAuthoredTuningValue) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("warpslide-cli-set-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string script = (folder / "tries.txt").string();
    // Waiting 5.2 s passes the five-second ad poll, so there are requests for "ad fill" to
    // complete. The restart then begins the second try, and ten frames leave time for an ad to
    // show before the snapshot.
    std::ofstream(script) << "wait 5.2s\nad fill\nkey W\nwait 3s\nclick Canvas/InGamePage/RestartBtn\nwait 10f\nsnapshot\n";
    const auto showing = [&](const std::string& set) {
        const ProgramRun run = RunProgram("run --headless --script " + script + set);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The exit code is tested first because parsing the output of a failed run could throw and
        // hide the error reported above.
        return run.exitCode == 0 && nlohmann::json::parse(run.out)["ads"]["showing"] == true;
    };
    // The same script without the flag shows no ad, so the ad in the next line is due to the new
    // threshold alone.
    EXPECT_FALSE(showing(""));
    EXPECT_TRUE(showing(" --set maxTryAfterAdShow=2"));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ws::app
