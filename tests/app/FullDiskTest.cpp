// The command-line tools on a full disk: a file that cannot be written whole is exit 1 with its name and
// why, and nothing half written is left for the next reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Program.h"
#include "support/SmallDisk.h"

namespace ws::app {
namespace {

namespace fs = std::filesystem;

// Fills a small disk, runs a command that has to write to it, and checks the exit code, the error
// message and that no output file remains. This helper does the last check: it counts regular
// files at any depth, leaving out names that begin with "filler". A folder that cannot be opened
// counts as 0.
int FilesIn(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("filler", 0) != 0) ++n;
    return n;
}

TEST(FullDiskTest, TheRunnersRecordThatCannotBeWrittenIsExitOne) {
    SmallDisk disk(64);
    // Where such a disk cannot be set up the test is skipped with the reason, not failed.
    if (!disk.ready()) GTEST_SKIP() << "no full-disk test here: " << disk.why();
    disk.Fill();
    const std::string record = (disk.folder() / "record.jsonl").string();
    const ProgramRun run = RunProgram("run --headless --frames 3 --record " + record);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("warpslide: cannot write the record " + record + ": No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(disk.folder()), 0);
}

TEST(FullDiskTest, GenerateThatCannotWriteItsLevelsIsExitOne) {
    SmallDisk disk(64);
    if (!disk.ready()) GTEST_SKIP() << "no full-disk test here: " << disk.why();
    const fs::path out = disk.folder() / "generated";
    // Made while there is still room, so that writing the level is what fails.
    fs::create_directories(out);
    disk.Fill();
    const ProgramRun run = RunProgram("generate --seed 3 --tries 200 --keep 2 --out " + out.string());
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("error: " + (out / "generated-3-1.tmj").string() + ": cannot be written: No space left on device"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("generated-3-1.tmj  par"), std::string::npos) << "a board is printed as written only once it is";
    EXPECT_EQ(FilesIn(out), 0);
}

}  // namespace
}  // namespace ws::app
