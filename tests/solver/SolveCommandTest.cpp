// warpslide solve: the table and the JSON name each level's two counts and routes, "unsolvable" when the
// whole reachable space holds no route, and the levels are named by file, folder or ID.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "content/Catalogue.h"
#include "solver/CommandRun.h"

namespace ws::app {
namespace {

// Runs the solve command on level files written for the test and on the default catalogue, then
// checks the JSON, the table and the messages for bad targets. Naming packs the targets and the
// JSON choice into options, and Solve passes them with the expected exit code to the shared
// Printed helper. An unsolvable level still exits with 0, while a target that names no level exits
// with 1.
SolveOptions Naming(std::vector<std::string> targets, bool json = false) {
    SolveOptions options;
    options.targets = std::move(targets);
    options.json = json;
    return options;
}

std::string Solve(const SolveOptions& options, int expectedCode = 0) { return test::Printed(SolveLevels, options, expectedCode); }

using SolveCommand = test::LevelFolderTest;

TEST_F(SolveCommand, JsonGivesBothCountsOrUnsolvable) {
    const std::string open = Write("open.tmj", {"P.bT"});
    const std::string walled = Write("walled.tmj", {"P.b", "###", ".T."});
    const auto levels = nlohmann::json::parse(Solve(Naming({open, walled}, true)));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]["plain"]["route"], "D");
    // The board has no star, so the one-swipe win also counts as a win with every star.
    EXPECT_EQ(levels[0]["star"]["swipes"], 1);
    EXPECT_EQ(levels[1]["plain"]["result"], "unsolvable");
    EXPECT_EQ(levels[1]["star"]["result"], "unsolvable");
    EXPECT_TRUE(levels[1]["exhausted"].get<bool>());
}

TEST_F(SolveCommand, TheTableNamesEveryLevelOfTheCatalogueAndAnIdNamesOne) {
    const content::Catalogue catalogue = content::LoadCatalogue(content::DefaultLevelsFolder());
    // Default options name no targets, which selects the whole catalogue.
    const std::string table = Solve({});
    for (const std::string& file : catalogue.files) EXPECT_NE(table.find(std::filesystem::path(file).filename().string()), std::string::npos) << table;
    EXPECT_NE(table.find(std::to_string(catalogue.files.size()) + " levels, "), std::string::npos) << table;

    const std::string one = Solve(Naming({"0"}));
    EXPECT_NE(one.find(std::filesystem::path(catalogue.files[0]).filename().string()), std::string::npos) << one;
    // A single level takes the singular, so the summary wording differs from the plural one
    // checked above.
    EXPECT_NE(one.find("1 level, "), std::string::npos) << one;
    EXPECT_NE(Solve(Naming({"9999"}), 1).find("9999: no level with this ID"), std::string::npos);
    EXPECT_NE(Solve(Naming({"no-such-level.tmj"}), 1).find("no such level file, catalogue folder or level ID"), std::string::npos);
}

}  // namespace
}  // namespace ws::app
