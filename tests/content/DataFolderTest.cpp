// The data lookup: an installed copy, a build tree and a named folder each find their levels, and a copy
// of the program with no data anywhere says every place it looked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/DataFolder.h"

namespace ws::content {
namespace {

namespace fs = std::filesystem;

// Builds small folder trees under the system's temp folder and checks what FindDataFolder makes of
// them. SetUp gives each test an empty root, Data plants a data folder in it, and the test passes
// a program path below that root. The program itself is not created, so these lookups rest on the
// path's text and on the folders around it. A hit is judged by the folder returned, a miss by the
// wording of the error. The last test stands apart and asks ExecutablePath about the running test
// binary.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps apart the tests of one
        // run.
        root_ = fs::temp_directory_path() / ("warpslide-data-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that was cut short could
        // otherwise feed this test.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A data folder at `folder` holding levels/catalogue.json.
    fs::path Data(const fs::path& folder) const {
        fs::create_directories(root_ / folder / "levels");
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // lookup starts.
        std::ofstream(root_ / folder / "levels" / "catalogue.json") << "{}";
        return root_ / folder;
    }
    fs::path root_;
};

TEST_F(DataFolderTest, AnInstalledCopyFindsShareBesideItsBinFolder) {
    const fs::path data = Data("usr/share/warpslide");
    const DataLookup found = FindDataFolder(nullptr, (root_ / "usr/games/warpslide").string());
    EXPECT_EQ(fs::path(found.folder), data);
    EXPECT_EQ(found.error, "");
}

TEST_F(DataFolderTest, AProgramDeepInTheBuildTreeFindsTheTreesShareFolder) {
    const fs::path data = Data("build/share/warpslide");
    // From build/tests/app/deeper the search has to climb three folders, to build, before
    // share/warpslide lies beside its path.
    const DataLookup found = FindDataFolder(nullptr, (root_ / "build/tests/app/deeper/tests_app").string());
    EXPECT_EQ(fs::path(found.folder), data);
}

TEST_F(DataFolderTest, TheVariableComesFirstAndAWrongOneIsToldNotPassedOver) {
    const fs::path named = Data("elsewhere");
    // This second good folder would satisfy a search from the program, so both the precedence and
    // the refusal below mean something.
    Data("usr/share/warpslide");
    const std::string program = (root_ / "usr/games/warpslide").string();
    EXPECT_EQ(fs::path(FindDataFolder(named.c_str(), program).folder), named);

    const std::string wrong = (root_ / "nothing-here").string();
    const DataLookup refused = FindDataFolder(wrong.c_str(), program);
    EXPECT_EQ(refused.folder, "");
    EXPECT_EQ(refused.error, "no levels found: WARPSLIDE_DATA=" + wrong + " (no levels/catalogue.json there)");
}

TEST_F(DataFolderTest, NothingFoundNamesEveryPlaceLooked) {
    fs::create_directories(root_ / "usr/share/warpslide/levels");  // a folder without its catalogue
    // An empty variable counts as unset: the search goes on to the folders.
    const DataLookup lookup = FindDataFolder("", (root_ / "usr/games/warpslide").string());
    EXPECT_EQ(lookup.folder, "");
    EXPECT_NE(lookup.error.find("WARPSLIDE_DATA (not set)"), std::string::npos) << lookup.error;
    EXPECT_NE(lookup.error.find((root_ / "usr/share/warpslide").string() + " (no levels/catalogue.json)"), std::string::npos) << lookup.error;
    EXPECT_NE(lookup.error.find("share/warpslide in every folder above " + (root_ / "usr/games").string()), std::string::npos) << lookup.error;
    EXPECT_NE(lookup.error.find("--levels"), std::string::npos) << lookup.error;
}

TEST(ExecutablePathTest, IsThisTestProgram) {
    EXPECT_EQ(fs::path(ExecutablePath()).filename(), "tests_content");
}

}  // namespace
}  // namespace ws::content
