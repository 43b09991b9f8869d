// warpslide rate: each level named gets its measures, as a table or JSON, with the catalogue summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "solver/CommandRun.h"

namespace ws::app {
namespace {

// Writes small boards to level files, runs the rate command on them and checks the printed text,
// once as JSON and once as a table. Each test puts the written paths into RateOptions, and Rate
// passes these with the expected exit code to the shared Printed helper. That code defaults to 0,
// so a test that expects a failure has to say so.
std::string Rate(const RateOptions& options, int expectedCode = 0) { return test::Printed(RateLevels, options, expectedCode); }

using RateCommand = test::LevelFolderTest;

TEST_F(RateCommand, JsonHoldsEveryMeasureAndTheSummary) {
    RateOptions options;
    options.targets = {Write("open.tmj", {"P.bT"}), Write("parked.tmj", {"Pu.bT"})};
    options.json = true;
    const auto out = nlohmann::json::parse(Rate(options));
    const auto& levels = out["levels"];
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]["par"], 1);
    EXPECT_EQ(levels[0]["firstSwipes"]["D"], "win");
    EXPECT_EQ(levels[0]["firstSwipes"]["W"], "-");
    // No swipe sequence wins the parked board, so its par is JSON null, not a number.
    EXPECT_EQ(levels[1]["par"], nullptr);
    EXPECT_EQ(levels[1]["deadShare"], 1.0);
    EXPECT_EQ(levels[1]["firstSwipes"]["D"], "dead");
    for (const char* key : {"reachable", "dead", "starDead", "starPar", "routes", "starRoutes", "branching", "trapRate", "randomWin",
                            "selfAvoidingWin", "greedyWin", "idleObstacles", "idleHelpers", "awaySwipes", "repeatShare"})
        EXPECT_TRUE(levels[0].contains(key)) << key;
    EXPECT_FALSE(out["summary"].empty());
}

TEST_F(RateCommand, TheTableNamesEachLevelAndABoardTooBigIsNamedAsGivenUp) {
    RateOptions options;
    options.targets = {Write("open.tmj", {"P.bT"}), Write("wide.tmj", {"P.......", "........", "u......b", ".......T"})};
    // The open board has a single resting state and fits within 3; the wide one does not, and that
    // alone turns the exit code to 1.
    options.maxStates = 3;
    const std::string table = Rate(options, 1);
    EXPECT_NE(table.find("open.tmj"), std::string::npos) << table;
    EXPECT_NE(table.find("gave up after"), std::string::npos) << table;
    EXPECT_NE(table.find("along the catalogue"), std::string::npos) << table;
}

}  // namespace
}  // namespace ws::app
