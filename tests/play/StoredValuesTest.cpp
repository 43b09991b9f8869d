// Save files holding levels the catalogue does not have (edited by hand, damaged, or from a longer
// catalogue): the game clamps them to its levels, says so once, and plays on. The saves are fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

namespace fs = std::filesystem;

// Starts the game on a copy of a prepared save file and checks how it treats an unlocked level
// outside the catalogue. From makes the copy in a temporary folder named after the process ID and
// returns options that point to it. The tests then press a menu block, which puts the stored value
// to use, and read the loaded level, the buttons and the store. Warnings picks the matching lines
// from the snapshot's log, so a test can require exactly one.
class StoredValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("warpslide-stored-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        // Copying a file does not create its folder, so this must come before From.
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    app::GameOptions From(const std::string& fixture) {
        app::GameOptions options;
        options.saveFile = (folder / "save.db").string();
        // The game writes to its save, so it gets a copy and the fixture stays as it was for the
        // next run.
        fs::copy_file(std::string(WS_FIXTURES_DIR) + "/saves/" + fixture, options.saveFile, fs::copy_options::overwrite_existing);
        return options;
    }

    static std::vector<std::string> Warnings(const nlohmann::json& snapshot, const std::string& about) {
        std::vector<std::string> found;
        // The text is matched in part, so a caller can give just the beginning of a message and
        // leave out the range, which depends on the catalogue's size.
        for (const auto& line : snapshot["log"])
            if (line["level"] == "warning" && line["text"].get<std::string>().find(about) != std::string::npos) found.push_back(line["text"]);
        return found;
    }

    fs::path folder;
};

TEST_F(StoredValuesTest, TheLargestIntIsTheLastLevelAndIsNeverIncremented) {
    app::HeadlessGame game(From("max-unlocked-int-max.db"));
    // IDs start at 0, so a catalogue of ten levels has 9 as its last. The label then reads "Level
    // - 10" and the warning ends in "(0 to 9); level 9 is used".
    const int last = static_cast<int>(game.catalogue().levels.size()) - 1;
    game.Frames(2);
    PressMenuBlock(game, 'U');  // the play block loads the highest unlocked level
    game.Seconds(1.0);
    const auto snapshot = game.Snapshot();
    EXPECT_EQ(snapshot["CurrentLoadedLevelID"], last);
    EXPECT_EQ(snapshot["store"]["currentLevel"], last) << "the clamped level is what is written back";
    EXPECT_EQ(LabelText(game, "Canvas/InGamePage/LevelText"), "Level - " + std::to_string(last + 1));
    const std::string range = "(0 to " + std::to_string(last) + "); level " + std::to_string(last) + " is used";
    const auto warnings = Warnings(snapshot, "the stored maxUnlockedLevel 2147483647 is no level of the catalogue " + range);
    // Exactly one: none would hide the change from the player's log, and more would mean it is
    // repeated at later reads.
    EXPECT_EQ(warnings.size(), 1u) << snapshot["log"].dump(1);
}

TEST_F(StoredValuesTest, ANegativeLevelUnlocksTheFirstLevelAsOnAFirstRun) {
    app::HeadlessGame game(From("max-unlocked-negative.db"));
    game.Frames(2);
    PressMenuBlock(game, 'L');
    // The stored -1 acts as 0: the first button can be pressed and the second cannot. The click
    // further down shows that the first level also loads.
    EXPECT_TRUE(Interactable(game, LevelButton(0)));
    EXPECT_FALSE(Interactable(game, LevelButton(1)));
    const auto snapshot = game.Snapshot();
    EXPECT_EQ(Warnings(snapshot, "the stored maxUnlockedLevel -1 is no level of the catalogue").size(), 1u) << snapshot["log"].dump(1);
    EXPECT_EQ(Click(game, LevelButton(0)), "");
    game.Seconds(1.0);
    EXPECT_EQ(game.Snapshot()["CurrentLoadedLevelID"], 0);
}

}  // namespace
}  // namespace ws::play
