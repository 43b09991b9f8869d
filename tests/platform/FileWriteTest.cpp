// Files the game writes: new only where asked, never through a link, whole or not at all, and a full
// disk reported rather than taken for done.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FileWrite.h"
#include "platform/Screen.h"
#include "support/SmallDisk.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

class FileWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("warpslide-filewrite-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(FileWriteTest, ANewFileHoldsEveryByte) {
    std::string error;
    const std::string bytes(100000, 'p');
    ASSERT_TRUE(WriteNewFile((folder / "a.png").string(), bytes, error)) << error;
    EXPECT_EQ(Read(folder / "a.png"), bytes);
}

// Whatever already goes by the name, a file, a link to one or a link to nowhere, is left as it is.
TEST_F(FileWriteTest, ANameThatIsTakenInAnyFormIsRefusedAndLeftAlone) {
    std::ofstream(folder / "file") << "earlier";
    std::ofstream(folder / "target") << "linked";
    fs::create_symlink(folder / "target", folder / "link");
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    for (const char* name : {"file", "link", "dangling"}) {
        std::string error;
        EXPECT_FALSE(WriteNewFile((folder / name).string(), "new", error)) << name;
        EXPECT_EQ(error, "the file already exists") << name;
    }
    EXPECT_EQ(Read(folder / "file"), "earlier");
    EXPECT_EQ(Read(folder / "target"), "linked");
    EXPECT_FALSE(fs::exists(folder / "nowhere")) << "a dangling link's target is never made";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "dangling")));
}

TEST_F(FileWriteTest, ADanglingLinkIsANameTakenForTheScreenshotNumbers) {
    fs::create_symlink(folder / "nowhere", folder / "screenshot1.png");
    struct Screen final : ScreenBackend {
        int width() const override { return 1; }
        int height() const override { return 1; }
        void CaptureScreenshot(const std::string&, int) override {}
    } screen;
    EXPECT_TRUE(screen.FileExists((folder / "screenshot1.png").string()));
    EXPECT_FALSE(screen.FileExists((folder / "screenshot2.png").string()));
}

TEST_F(FileWriteTest, AReplacedFileIsWholeAndLeavesNothingBeside) {
    std::ofstream(folder / "record.json") << "old";
    std::string error;
    ASSERT_TRUE(ReplaceFile((folder / "record.json").string(), "new record", error)) << error;
    EXPECT_EQ(Read(folder / "record.json"), "new record");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// On a full disk neither form reports success, and neither leaves a part of a file.
TEST(FullDiskWriteTest, NothingIsReportedWrittenAndNothingPartLeft) {
    SmallDisk disk(64);
    if (!disk.ready()) GTEST_SKIP() << "no full-disk test here: " << disk.why();
    const std::string big(200 * 1024, 'b');  // more than the disk holds
    std::string error;
    EXPECT_FALSE(WriteNewFile((disk.folder() / "big.png").string(), big, error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(fs::exists(disk.folder() / "big.png"));

    std::ofstream(disk.folder() / "level.tmj") << "the old level";
    disk.Fill();
    error.clear();
    EXPECT_FALSE(ReplaceFile((disk.folder() / "level.tmj").string(), std::string(8192, 'n'), error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_EQ(Read(disk.folder() / "level.tmj"), "the old level");
    for (const auto& entry : fs::directory_iterator(disk.folder()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace ws
