// Save files the program finds where it was told to keep its progress: another program's database,
// and a save in a folder the player may not write to.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Program.h"
#include "support/SmallDisk.h"

namespace ws::app {
namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("warpslide-savefile-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }

    std::string Save(const std::string& fixture) {
        const fs::path file = folder / "save.db";
        fs::copy_file(std::string(WS_FIXTURES_DIR) + "/saves/" + fixture, file);
        return file.string();
    }

    // The log lines of a level, from the one snapshot of a run.
    static std::vector<std::string> Lines(const nlohmann::json& snapshot, const std::string& level) {
        std::vector<std::string> lines;
        for (const auto& line : snapshot["log"])
            if (line["level"] == level) lines.push_back(line["text"]);
        return lines;
    }

    fs::path folder;
};

TEST_F(SaveFileTest, AReadableSaveInAReadOnlyFolderShowsItsProgressWithOneWarning) {
    const std::string save = Save("progress.db");
    const std::string bytes = ReadAll(save);
    // Root writes anywhere: the game then runs as nobody, who may read the folder but not write it.
    std::string as = "";
    if (::geteuid() == 0) {
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        const ProgramRun probe = RunProgram("run --headless --frames 1", as);
        if (probe.exitCode != 0 || probe.out.find("cannot be read") != std::string::npos)
            GTEST_SKIP() << "nobody cannot run the program or read its levels in this checkout: " << probe.err;
    } else {
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    }

    const ProgramRun run = RunProgram("run --headless --frames 3 --save " + save, as);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto snapshot = nlohmann::json::parse(run.out);
    EXPECT_EQ(snapshot["store"], nlohmann::json::parse(R"({"currentLevel": 2, "maxUnlockedLevel": 3, "levelStarStatus0": 1,
                                                           "levelStarStatus1": 1, "userAudioSetting": 0})"));
    const auto warnings = Lines(snapshot, "warning");
    ASSERT_EQ(warnings.size(), 1u) << snapshot["log"].dump(1);
    EXPECT_NE(warnings[0].find(save), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("the save is read only for this run: its progress is shown"), std::string::npos) << warnings[0];
    EXPECT_TRUE(Lines(snapshot, "error").empty()) << snapshot["log"].dump(1);
    EXPECT_EQ(snapshot["labels"]["Canvas/HomePage/SaveNotice"], "Progress is not being saved: " + folder.string() + " is read-only");
    EXPECT_TRUE(snapshot["shown"]["Canvas/HomePage/SaveNotice"]);
    EXPECT_EQ(ReadAll(save), bytes);
}

TEST_F(SaveFileTest, AWritableSaveShowsNoNotice) {
    const ProgramRun run = RunProgram("run --headless --frames 3 --save " + Save("progress.db"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(nlohmann::json::parse(run.out)["labels"].contains("Canvas/HomePage/SaveNotice"));
}

// A disk that is full when the game starts: the store cannot start its journal, yet the progress in the
// file is shown, the file is left as it was, and the player is told it is not being saved.
TEST_F(SaveFileTest, OnADiskFullAtTheStartTheProgressIsShownAndThePlayerTold) {
    SmallDisk disk(256);
    if (!disk.ready()) GTEST_SKIP() << "no full-disk test here: " << disk.why();
    const std::string save = (disk.folder() / "save.db").string();
    fs::copy_file(std::string(WS_FIXTURES_DIR) + "/saves/progress.db", save);
    const std::string bytes = ReadAll(save);
    disk.Fill();

    const ProgramRun run = RunProgram("run --headless --frames 3 --save " + save);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto snapshot = nlohmann::json::parse(run.out);
    EXPECT_EQ(snapshot["store"], nlohmann::json::parse(R"({"currentLevel": 2, "maxUnlockedLevel": 3, "levelStarStatus0": 1,
                                                           "levelStarStatus1": 1, "userAudioSetting": 0})"));
    EXPECT_EQ(snapshot["labels"]["Canvas/HomePage/SaveNotice"], "Progress is not being saved: " + disk.folder().string() + " is full");
    EXPECT_TRUE(Lines(snapshot, "error").empty()) << snapshot["log"].dump(1);
    EXPECT_EQ(ReadAll(save), bytes);

    // A first start on a full disk: there is nothing to load, and nothing is being saved.
    fs::remove(save);
    fs::remove(save + "-wal");
    fs::remove(save + "-shm");
    disk.Fill();
    const ProgramRun fresh = RunProgram("run --headless --frames 3 --save " + save);
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(nlohmann::json::parse(fresh.out)["labels"]["Canvas/HomePage/SaveNotice"],
              "Progress is not being saved: " + disk.folder().string() + " is full");
}

TEST_F(SaveFileTest, AnotherProgramsDatabaseIsLeftWhereItIs) {
    const std::string save = Save("foreign.db");
    const std::string bytes = ReadAll(save);
    const ProgramRun run = RunProgram("run --headless --frames 3 --save " + save);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto warnings = Lines(nlohmann::json::parse(run.out), "warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "save store " + save + " is another program's database: it holds the table \"notes\"; it is left as it is, " +
                               "and the game keeps its progress in " + save + ".warpslide.db");
    EXPECT_EQ(ReadAll(save), bytes);
    EXPECT_TRUE(fs::exists(save + ".warpslide.db"));
}

}  // namespace
}  // namespace ws::app
