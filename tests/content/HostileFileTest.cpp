// Level and catalogue files that once stopped the game: each is refused with its path and a reason,
// and the rest of the catalogue still loads. The files live in tests/fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Catalogue.h"
#include "content/LevelFile.h"

namespace ws::content {
namespace {

// Hands the level and catalogue readers input built to overwhelm them and checks that they answer
// with messages. Fixture files go through LoadLevelFile and LoadCatalogue, while texts made here,
// from a shipped level or from nothing, go through ParseLevel with an invented path. A refused
// level is a null pointer plus errors, and a refused catalogue is an empty list plus one error.
// The build has to define WS_FIXTURES_DIR and WS_LEVELS_DIR as string literals.
const std::string kFixtures = WS_FIXTURES_DIR;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// One fixture under levels and a piece of the message that its refusal must contain.
struct Refusal {
    const char* file;
    const char* says;
};

class RefusedLevelTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedLevelTest, IsRefusedWithItsPathAndWhy) {
    const std::string path = kFixtures + "/levels/" + GetParam().file;
    const LevelFileResult result = LoadLevelFile(path);
    EXPECT_EQ(result.level, nullptr);
    ASSERT_FALSE(result.errors.empty());
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // message opens with the path.
    EXPECT_EQ(result.errors.front().rfind(path + ": ", 0), 0u) << result.errors.front();
    EXPECT_NE(Joined(result.errors).find(GetParam().says), std::string::npos) << Joined(result.errors);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedLevelTest,
                         ::testing::Values(Refusal{"number-overflow.tmj", "number overflow parsing '1e309'"},
                                           Refusal{"deep-groups.tmj", "line 1: lists and objects nest more than 64 deep"},
                                           Refusal{"deep-property.tmj", "nest more than 64 deep"},
                                           Refusal{"too-many-objects.tmj", "layer Stars: field objects: the map would hold more than 256 objects"}),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             // GoogleTest allows no hyphen in a test name, so deep-groups.tmj
                             // becomes deepgroups.
                             std::string name = std::filesystem::path(param.param.file).stem().string();
                             std::erase(name, '-');
                             return name;
                         });

// Far deeper than the fixtures: the refusal comes before anything walks the tree.
TEST(HostileLevelTest, NestingFarPastTheLimitIsRefusedWithoutRecursion) {
    const std::string good = Read(std::string(WS_LEVELS_DIR) + "/01-first-slide.tmj");
    const int n = 300000;
    const std::string deepValue = good.substr(0, good.find('{') + 1) + R"("deep": )" + std::string(n, '[') + std::string(n, ']') + "," +
                                  good.substr(good.find('{') + 1);
    std::string groups;
    // Each group nests an object and a list, so 50000 groups add 100000 levels.
    for (int i = 0; i < 50000; ++i) groups += R"({"type":"group","layers":[)";
    for (int i = 0; i < 50000; ++i) groups += "]}";
    const std::string deepGroups = R"({"type":"map","width":5,"height":5,"layers":[)" + groups + "]}";
    for (const std::string& text : {deepValue, deepGroups}) {
        const LevelFileResult result = ParseLevel(text, "deep.tmj");
        EXPECT_EQ(result.level, nullptr);
        EXPECT_NE(Joined(result.errors).find("deep.tmj: line 1: lists and objects nest more than 64 deep"), std::string::npos)
            << Joined(result.errors);
    }
}

// Values a double holds but a float or a board cannot: refused as faults, never converted blindly.
TEST(HostileLevelTest, OutOfRangeValuesAreFaultsOfTheirField) {
    auto map = nlohmann::json::parse(Read(std::string(WS_LEVELS_DIR) + "/01-first-slide.tmj"));
    // 1e300 is a finite double and survives the JSON parser, but a float ends near 3.4e38, so the
    // refusal has to come from the field's own range check.
    map["properties"].push_back({{"name", "CellSize"}, {"type", "float"}, {"value", 1e300}});
    const LevelFileResult result = ParseLevel(map.dump(), "big.tmj");
    EXPECT_EQ(result.level, nullptr);
    EXPECT_NE(Joined(result.errors).find("big.tmj: map: field CellSize: 1e+300 is out of range"), std::string::npos) << Joined(result.errors);
}

// The reader takes no board the window could not draw at an interactive rate: 24 cells a side at most.
TEST(HostileLevelTest, ABoardPastWhatTheGamePlaysIsRefused) {
    auto map = nlohmann::json::parse(Read(std::string(WS_LEVELS_DIR) + "/01-first-slide.tmj"));
    map["width"] = 24;
    map["height"] = 24;
    // The limit itself is accepted. The second parse runs only if the check fails, since
    // GoogleTest evaluates the streamed message only then.
    EXPECT_NE(ParseLevel(map.dump(), "big.tmj").level, nullptr) << Joined(ParseLevel(map.dump(), "big.tmj").errors);
    // The height stays at 24, so the width alone has to cause the refusal.
    map["width"] = 25;
    const LevelFileResult wide = ParseLevel(map.dump(), "wide.tmj");
    EXPECT_EQ(wide.level, nullptr);
    EXPECT_NE(Joined(wide.errors).find("wide.tmj: fields width/height: a board has at most 24 cells a side"), std::string::npos)
        << Joined(wide.errors);
}

TEST(HostileCatalogueTest, ANumberOutOfRangeRefusesTheCatalogueWithItsPath) {
    const std::string folder = kFixtures + "/catalogue-number-overflow";
    const Catalogue catalogue = LoadCatalogue(folder);
    EXPECT_TRUE(catalogue.levels.empty());
    // An ASSERT, because the lines below index the first error.
    ASSERT_EQ(catalogue.errors.size(), 1u);
    EXPECT_EQ(catalogue.errors[0].rfind(folder + "/catalogue.json: not valid JSON: ", 0), 0u) << catalogue.errors[0];
    EXPECT_NE(catalogue.errors[0].find("number overflow parsing '1e309'"), std::string::npos);
}

}  // namespace
}  // namespace ws::content
