// A headless run is reproducible: the same seed, levels and script give the same record, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Commands.h"

namespace ws::app {
namespace {

namespace fs = std::filesystem;

// From the menu into level 1, a swipe and a key, a restart, and the level finished.
constexpr const char* kScript = R"(wait 2f
key W          # onto the play block
wait 4s
snapshot
swipe right
wait 6s
snapshot
click Canvas/InGamePage/RestartBtn
wait 3s
key D
wait 6s
swipe up
wait 9s
snapshot
)";

class DeterminismTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("warpslide-determinism-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "play.txt") << kScript;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The record of one run of the script.
    std::string Run(uint64_t seed, const std::string& name) {
        RunOptions options;
        options.headless = true;
        options.seed = seed;
        options.script = (folder / "play.txt").string();
        options.record = (folder / name).string();
        EXPECT_EQ(RunHeadless(options), 0);
        std::stringstream text;
        text << std::ifstream(options.record).rdbuf();
        return text.str();
    }

    static std::vector<double> SwipePitches(const std::string& record) {
        std::vector<double> pitches;
        std::istringstream lines(record);
        for (std::string line; std::getline(lines, line);) {
            const auto snap = nlohmann::json::parse(line);
            for (const auto& play : snap["sounds"])
                if (play["clip"] == "swipe") pitches.push_back(play["pitch"]);
        }
        return pitches;
    }

    fs::path folder;
};

TEST_F(DeterminismTest, TheSameSeedGivesTheSameRecord) {
    const std::string first = Run(7, "first.jsonl");
    const std::string second = Run(7, "second.jsonl");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);

    std::istringstream lines(first);
    std::string last;
    for (std::string line; std::getline(lines, line);) last = line;
    EXPECT_EQ(nlohmann::json::parse(last)["gameState"], "LevelCompleted") << "the script plays level 1 through";
}

// FNV-1a over the record's bytes: a change of anything the record shows changes it.
uint64_t Hash(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Pinned: when a change of the game's behaviour is meant, check the new record and pin its hash here.
TEST_F(DeterminismTest, TheRecordOfTheFixedScriptKeepsItsHash) {
    const std::string record = Run(7, "pinned.jsonl");
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Hash(record)));
    EXPECT_STREQ(hex, "6c0c64fcae21affd") << "the record of the fixed script changed; if that is meant, pin the new hash. The record:\n"
                                          << record;
}

TEST_F(DeterminismTest, AnotherSeedDrawsOtherSwipePitches) {
    const auto seven = SwipePitches(Run(7, "seven.jsonl"));
    const auto eight = SwipePitches(Run(8, "eight.jsonl"));
    ASSERT_EQ(seven.size(), 4u);
    ASSERT_EQ(eight.size(), seven.size());
    EXPECT_NE(seven, eight);
    for (double pitch : seven) {
        EXPECT_GE(pitch, 0.5);
        EXPECT_LE(pitch, 3.0);
    }
}

}  // namespace
}  // namespace ws::app
