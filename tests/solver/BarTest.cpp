// The bar: each clause a level misses is named once, the catalogue-wide rules apply from their level on,
// and a catalogue's faults name the level they are about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/CatalogueBar.h"
#include "content/Catalogue.h"
#include "content/LevelWriter.h"
#include "solver/Bar.h"
#include "solver/Picture.h"

namespace ws::solver {
namespace {

// The baseline the tests below start from: it misses no clause of the last chapter's bar, with the
// star par 3 above the par (19 against 16). Fields not set here keep the defaults of
// LevelMeasures, so a new clause that such a default misses fails the first assertion of
// IsNamedAlone in each case.
LevelMeasures Passing() {
    LevelMeasures m;
    m.par = 16;
    m.starPar = 19;
    m.randomWin = 0.001;
    m.selfAvoidingWin = 0.01;
    m.deadShare = 0.5;
    m.trapRate = 0.1;
    m.routes = 1;
    m.reachable = 900;
    m.awaySwipes = 6;
    m.repeatShare = 0.0;
    return m;
}

// One way to miss the bar. `spoil` is a plain function pointer, so its lambda can capture nothing,
// and `says` is a fragment looked for in the message, not the whole of it.
struct Miss {
    const char* name;
    void (*spoil)(LevelMeasures&);
    const char* says;
};

class LastChapterMiss : public ::testing::TestWithParam<Miss> {};

// The unspoilt measures are checked first, so the one shortfall left afterwards must come from the
// spoiling. The size is asserted because `out[0]` would be out of range on an empty list.
TEST_P(LastChapterMiss, IsNamedAlone) {
    LevelMeasures m = Passing();
    ASSERT_TRUE(LastChapterShortfalls(m).empty());
    GetParam().spoil(m);
    const auto out = LastChapterShortfalls(m);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find(GetParam().says), std::string::npos) << out[0];
}

// Each case must trip a single clause. ShortPar and LongPar therefore move the star par along with
// the par (13 and 16, 26 and 30), which keeps a gap of 3 or more; NoStarDetour leaves the par at
// 16 and narrows the gap to 1. The names become part of the test names, so they must be unique and
// hold no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Clauses, LastChapterMiss,
    ::testing::Values(Miss{"ShortPar", [](LevelMeasures& m) { m.par = 13, m.starPar = 16; }, "par is 13"},
                      Miss{"LongPar", [](LevelMeasures& m) { m.par = 26, m.starPar = 30; }, "par is 26"},
                      Miss{"NoStarDetour", [](LevelMeasures& m) { m.starPar = 17; }, "star par is 17"},
                      Miss{"Luck", [](LevelMeasures& m) { m.randomWin = 0.005; }, "50 random swipes"},
                      Miss{"Wanderer", [](LevelMeasures& m) { m.selfAvoidingWin = 0.02; }, "self-avoiding"},
                      Miss{"LittleDeadGround", [](LevelMeasures& m) { m.deadShare = 0.2; }, "dead boards"},
                      Miss{"NoTraps", [](LevelMeasures& m) { m.trapRate = 0.04; }, "trap rate"},
                      Miss{"ManyRoutes", [](LevelMeasures& m) { m.routes = 3; }, "3 shortest routes"},
                      Miss{"SmallSpace", [](LevelMeasures& m) { m.reachable = 499; }, "499 reachable"},
                      Miss{"StraightRoute", [](LevelMeasures& m) { m.awaySwipes = 3; }, "3 swipes of the route"},
                      Miss{"Repetitive", [](LevelMeasures& m) { m.repeatShare = 0.2; }, "repeat"}),
    [](const ::testing::TestParamInfo<Miss>& p) { return p.param.name; });

// The first argument counts levels from 0, while the messages count from 1: index 9 is level 10,
// and index 20 is the level 21 named in the text. Each limit is tried on both sides, first 9
// against 10 and then 19 against 20, with the same measures.
TEST(Bar, LuckAndTheGreedyPlayerCountFromTheirLevelOn) {
    LevelMeasures m = Passing();
    m.randomWin = 0.3;
    m.greedyWin = 0.5;
    EXPECT_TRUE(CatalogueShortfalls(9, m).empty()) << "level 10 may fall to luck";
    EXPECT_EQ(CatalogueShortfalls(10, m).size(), 2u);
    m.randomWin = 0.1;
    m.greedyWin = 0.05;
    EXPECT_TRUE(CatalogueShortfalls(19, m).empty());
    ASSERT_EQ(CatalogueShortfalls(20, m).size(), 1u);
    EXPECT_NE(CatalogueShortfalls(20, m)[0].find("from level 21 on"), std::string::npos);
    m.randomWin = 0;
    // An obstacle that changes nothing is a fault from the first level on, hence index 0. The
    // entry holds the object's id, 12, and its cell, (3, 4), and both appear in the message.
    m.idleObstacles = {{12, {3, 4}}};
    ASSERT_EQ(CatalogueShortfalls(0, m).size(), 1u);
    EXPECT_NE(CatalogueShortfalls(0, m)[0].find("object 12 (Obstacle) at (3, 4) changes nothing"), std::string::npos);
}

// Runs the bar on real files: a test writes its levels with Level, then Faults writes the
// catalogue that lists them, loads it and checks it. The levels must be written first, since
// Faults reads the folder at once.
class CatalogueBarTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folders. The
    // menu is written here because each catalogue in these tests names menu.tmj.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("ws-bar-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "menu.tmj") << content::WriteLevelFile(test::Picture({"P.."}), "menu", -1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Level(const std::string& name, const std::vector<std::string>& picture) {
        std::ofstream(dir_ / name) << content::WriteLevelFile(test::Picture(picture), name, -1);
    }
    // `chapters` is raw JSON pasted between the menu and the levels, so it must be empty or end in
    // a comma. The stream is a temporary, closed at the end of its statement, so the file is
    // complete before LoadCatalogue reads it. The catalogue stays on disk, and a test can load it
    // again.
    std::vector<std::string> Faults(const std::string& chapters, const std::vector<std::string>& files) {
        std::string list = "{\"menu\": \"menu.tmj\", " + chapters + "\"levels\": [";
        for (std::size_t i = 0; i < files.size(); ++i) list += (i ? ", \"" : "\"") + files[i] + "\"";
        std::ofstream(dir_ / "catalogue.json") << list + "]}";
        return app::CheckCatalogueBar(content::LoadCatalogue(dir_.string()));
    }
    // Counts the faults that contain the part, not its occurrences. A file name also matches as
    // the tail of a longer one: "helper.tmj: bar" would be found in a fault of idle-helper.tmj
    // too.
    static int Count(const std::vector<std::string>& faults, const std::string& part) {
        return static_cast<int>(std::count_if(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; }));
    }
    std::filesystem::path dir_;
};

TEST_F(CatalogueBarTest, ParFallingInAChapterIsAFaultOfTheLevelWhereItFalls) {
    Level("long.tmj", {"b.P.T"});   // left, then right: 2
    Level("short.tmj", {"P.bT"});   // 1
    const auto faults = Faults("", {"long.tmj", "short.tmj"});
    EXPECT_EQ(Count(faults, "short.tmj: bar: par 1 falls below the 2"), 1) << ::testing::PrintToString(faults);
}

TEST_F(CatalogueBarTest, AChapterOpenerThatDoesNotNeedItsIdeaIsAFault) {
    // One swipe right does it: the helper slides over the battery in the top row while the player
    // stops on T against the obstacle. Without the helper that swipe leaves the teleporter
    // uncharged, so the level takes more swipes.
    Level("helped.tmj", {"u.b.", "PT#."});  // the helper charges the teleporter under the player
    // The player crosses the battery and reaches T in one swipe, with or without the helper above,
    // so the idea saves nothing.
    Level("idle-helper.tmj", {"u...", "P.bT"});
    const std::string chapters = "\"chapters\": [{\"title\": \"A\", \"levels\": 1, \"idea\": \"helpers\"}, {\"title\": \"B\", \"levels\": 1, \"idea\": \"helpers\"}], ";
    const auto faults = Faults(chapters, {"helped.tmj", "idle-helper.tmj"});
    EXPECT_EQ(Count(faults, "helped.tmj: bar: opens"), 0) << ::testing::PrintToString(faults);
    EXPECT_EQ(Count(faults, "idle-helper.tmj: bar: introduces helpers, but without it the level takes 1 swipes, no more than with it"), 1)
        << ::testing::PrintToString(faults);
    EXPECT_EQ(Count(faults, "idle-helper.tmj: bar: introduces helpers, which level 1 already introduced"), 1);
    // Named chapters of one level each are too short, and the last is held to the whole bar.
    EXPECT_EQ(Count(faults, "a chapter holds 10 to 15"), 2);
    EXPECT_GT(Count(faults, "idle-helper.tmj: bar: last chapter: par is 1"), 0);
    EXPECT_EQ(Count(faults, "helped.tmj: bar: last chapter"), 0);
}

// A level inside a chapter that the catalogue's "ideas" names is held to its idea as an opener is, and a
// level before it may not use the idea's pieces.
TEST_F(CatalogueBarTest, EveryLevelThatIntroducesAnIdeaNeedsItAndNoLevelBeforeUsesIt) {
    Level("plain.tmj", {"P.bT"});
    // The same picture as helped.tmj; only its place before the level that introduces helpers
    // makes it a fault.
    Level("early-helper.tmj", {"u.b.", "PT#."});
    Level("helped.tmj", {"u.b.", "PT#."});
    // The rock lies in the lower row, off the player's lane, so the level takes 1 swipe with or
    // without it.
    Level("idle-rock.tmj", {"P.bT", "...#"});
    const std::string ideas = R"("ideas": {"helped.tmj": "helpers", "idle-rock.tmj": "obstacles", "plain.tmj": "pads"}, )";
    const auto faults = Faults(ideas, {"plain.tmj", "early-helper.tmj", "helped.tmj", "idle-rock.tmj"});
    EXPECT_EQ(Count(faults, "early-helper.tmj: bar: uses helpers before level 3 (helped.tmj) introduces it"), 1) << ::testing::PrintToString(faults);
    EXPECT_EQ(Count(faults, "helped.tmj: bar: introduces"), 0) << ::testing::PrintToString(faults);
    EXPECT_EQ(Count(faults, "idle-rock.tmj: bar: introduces obstacles, but without it the level takes 1 swipes, no more"), 1)
        << ::testing::PrintToString(faults);
    EXPECT_EQ(Count(faults, "plain.tmj: bar: introduces pads, but holds none of its pieces"), 1) << ::testing::PrintToString(faults);
}

TEST_F(CatalogueBarTest, IdeasNamedTwiceUnknownOrNowhereAreFaults) {
    Level("a.tmj", {"P.bT"});
    Level("b.tmj", {"Pu.bT"});
    Level("c.tmj", {"Pu.bT"});
    // Three different slips: b.tmj names an unknown idea, c.tmj gets a second idea beside its
    // chapter's, and gone.tmj is not among the levels.
    const std::string list = R"("chapters": [{"title": "A", "levels": 1}, {"title": "B", "levels": 1}, {"title": "C", "levels": 1, "idea": "helpers"}], )"
                             R"("ideas": {"b.tmj": "rockets", "c.tmj": "pads", "gone.tmj": "helpers"}, )";
    const auto faults = Faults(list, {"a.tmj", "b.tmj", "c.tmj"});
    EXPECT_EQ(Count(faults, "b.tmj: bar: introduces the idea 'rockets', which is none of obstacles, helpers"), 1) << ::testing::PrintToString(faults);
    // Loaded again because Faults returns just the bar's findings, while the faults in the "ideas"
    // field itself are kept in the catalogue.
    const content::Catalogue c = content::LoadCatalogue(dir_.string());
    EXPECT_EQ(Count(c.faults, "field ideas: entry \"gone.tmj\": names no level"), 1) << ::testing::PrintToString(c.faults);
    EXPECT_EQ(Count(c.faults, "field ideas: entry \"c.tmj\": the level already introduces 'helpers'"), 1) << ::testing::PrintToString(c.faults);
    // One entry per level, in level order: empty for a.tmj, the unknown name kept for b.tmj, and
    // for c.tmj the chapter's idea rather than the later "pads".
    EXPECT_EQ(c.ideas, (std::vector<std::string>{"", "rockets", "helpers"}));
    EXPECT_EQ(Count(faults, "a.tmj: bar: opens"), 0) << "the first chapter brings the game itself";
    EXPECT_EQ(Count(faults, "b.tmj: bar: opens chapter 2 (B) with no new idea"), 0) << "it names one, unknown as it is";
}

TEST_F(CatalogueBarTest, AChapterAfterTheFirstOpensWithANewIdea) {
    Level("a.tmj", {"P.bT"});
    Level("b.tmj", {"P.b.T"});
    const auto faults = Faults(R"("chapters": [{"title": "A", "levels": 1}, {"title": "B", "levels": 1}], )", {"a.tmj", "b.tmj"});
    EXPECT_EQ(Count(faults, "b.tmj: bar: opens chapter 2 (B) with no new idea"), 1) << ::testing::PrintToString(faults);
    EXPECT_EQ(Count(faults, "a.tmj: bar: opens"), 0);
}

TEST_F(CatalogueBarTest, ChaptersThatDoNotAddUpAreNamed) {
    Level("a.tmj", {"P.bT"});
    // Written by hand, without Faults, since the loader's own faults are wanted here. The chapter
    // claims 2 levels and the list holds 1: that is a single fault, and the chapter is kept with
    // its count cut to 1.
    std::ofstream(dir_ / "catalogue.json") << R"({"menu": "menu.tmj", "chapters": [{"title": "A", "levels": 2}], "levels": ["a.tmj"]})";
    const content::Catalogue c = content::LoadCatalogue(dir_.string());
    EXPECT_EQ(Count(c.faults, "field chapters"), 1) << ::testing::PrintToString(c.faults);
    ASSERT_EQ(c.chapters.size(), 1u);
    EXPECT_EQ(c.chapters[0].count, 1);
}

}  // namespace
}  // namespace ws::solver
