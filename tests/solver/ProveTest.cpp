// validate proves levels: one that cannot be completed, whose star cannot be earned, or whose par is not
// the fewest swipes is a fault naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Prove.h"
#include "content/Catalogue.h"
#include "content/LevelWriter.h"
#include "solver/Picture.h"

namespace ws::app {
namespace {

std::string Faults(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    return all;
}

TEST(Prove, NamesWhatIsWrongWithTheLevel) {
    struct Case {
        std::vector<std::string> picture;
        int par;
        const char* fault;  // nullptr: proven
    };
    const Case cases[] = {
        {{"P.bT"}, 1, nullptr},
        {{"P.bT"}, -1, nullptr},
        {{"P.bT"}, 2, "x.tmj: map: field par: is 2, but the fewest swipes that complete the level are 1 (D)"},
        {{"P.b", "###", ".T."}, -1, "x.tmj: cannot be completed"},
        {{"P.bT", "####", "..*."}, 1, "x.tmj: its star cannot be earned"},
    };
    for (const Case& c : cases) {
        content::LevelData level = test::Picture(c.picture);
        level.par = c.par;
        const std::vector<std::string> faults = ProveLevel("x.tmj", level);
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << Faults(faults);
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << Faults(faults);
        EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
    }
}

// Sixteen units among a few obstacles: millions of boards at rest, more than a proof may search, and
// the teleporter walled off, so no route ends the search early.
const std::vector<std::string> kCrowded = {
    "P..u..u..u..", "..#.........", "u.#u..u..u..", "...#...#...#", "u.#u..u..u..", "##..#......#",
    "u.#u..u..u..", "#........#..", "...#..#...#.", ".##.#.......", "...#.....###", ".........b#T",
};

TEST(Prove, ASearchStoppedByItsLimitIsAFaultOfTheLevel) {
    const std::vector<std::string> faults = ProveLevel("crowded.tmj", test::Picture(kCrowded), {.maxStates = 500});
    ASSERT_EQ(faults.size(), 1u) << Faults(faults);
    EXPECT_EQ(faults[0].rfind("crowded.tmj: not proven within 500 states: no route found", 0), 0u) << faults[0];
}

// A board whose state does not pack into the solver's words says so, not that the search gave up.
TEST(Prove, ABoardTooBigToPackIsTooManyUnits) {
    std::vector<std::string> rows(128, std::string(256, '.'));
    rows[0] = "P" + std::string(15, 'u') + std::string(240, '.');
    rows[127].replace(254, 2, "bT");
    const std::vector<std::string> faults = ProveLevel("huge.tmj", test::Picture(rows));
    ASSERT_EQ(faults.size(), 1u) << Faults(faults);
    EXPECT_EQ(faults[0], "huge.tmj: not proven: too many units for the solver (at most 15 on this board, which has 16)");
}

// However many states are allowed, the search's own memory stays within its megabytes.
TEST(Prove, TheStatesKeptFitTheMemoryAllowed) {
    for (const int words : {1, 2, 4}) {
        for (const bool counting : {false, true}) {
            const solver::SearchLimits unbounded{.maxStates = UINT64_MAX, .countRoutes = counting};
            const uint64_t perState = 2 * (8 * static_cast<uint64_t>(words) + 5 + (counting ? 10 : 0)) + 16;
            EXPECT_LE(solver::StateLimit(unbounded, words) * perState, uint64_t{1} << 30) << words;
            const solver::SearchLimits small{.maxStates = UINT64_MAX, .countRoutes = counting, .maxMegabytes = 16};
            EXPECT_LE(solver::StateLimit(small, words) * perState, uint64_t{16} << 20) << words;
        }
        EXPECT_EQ(solver::StateLimit({.maxStates = 1000}, words), 1000u);
    }
}

// The level can be completed (up, then right: the player slides over the top row), but a swipe right
// from the start never ends: validate names the swipes that reach it.
TEST(Prove, ALevelWithASwipeThatNeverEndsIsRefused) {
    content::LevelData level = test::EndlessRing();
    const std::vector<std::string> faults = ProveLevel("ring.tmj", level);
    ASSERT_EQ(faults.size(), 1u) << Faults(faults);
    EXPECT_EQ(faults[0].rfind("ring.tmj: a swipe never ends: after D a unit is sent round its pads for ever", 0), 0u) << faults[0];
}

TEST(Prove, ValidateFailsOnACopyWithAWrongParOrAnUnsolvableLevel) {
    const std::string shipped = content::LoadCatalogue(content::DefaultLevelsFolder()).files.at(0);
    nlohmann::json map = nlohmann::json::parse(std::ifstream(shipped));
    map["properties"].push_back({{"name", "par"}, {"type", "int"}, {"value", 99}});
    const auto dir = std::filesystem::temp_directory_path() / ("ws-prove-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string copy = (dir / "wrong-par.tmj").string();
    std::ofstream(copy) << map.dump();
    const std::string walled = (dir / "walled.tmj").string();
    std::ofstream(walled) << content::WriteLevelFile(test::Picture({"P.b", "###", ".T."}), "Walled off", -1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int rc = ValidateLevels({copy, walled});
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find(copy + ": map: field par: is 99"), std::string::npos) << err;
    EXPECT_NE(err.find(walled + ": cannot be completed"), std::string::npos) << err;
    EXPECT_NE(out.find("2 files checked, 2 faults"), std::string::npos) << out;
}

}  // namespace
}  // namespace ws::app
