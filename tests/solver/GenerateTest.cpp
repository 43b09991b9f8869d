// generate: proposed boards written as level files read back piece for piece, and the boards it keeps
// are proven levels whose par is the solver's figure.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <unistd.h>

#include "app/Commands.h"
#include "app/Prove.h"
#include "content/LevelFile.h"
#include "content/LevelWriter.h"
#include "solver/Measures.h"
#include "solver/Propose.h"
#include "solver/Search.h"

namespace ws::app {
namespace {

// One piece set shared by the tests below: the round trip takes it whole, and the first generate
// test lowers it to one star. The pads' direction is left at its default here, so a test that
// depends on it sets it itself.
solver::PieceSet EveryKind() {
    return {.units = 3, .obstacles = 4, .stars = 2, .batteries = 2, .padPairs = 1, .switches = 1, .walls = 3, .directionFlags = true};
}

TEST(LevelWriter, AWrittenBoardReadsBackPieceForPiece) {
    std::mt19937_64 random(11);
    for (int n = 0; n < 20; ++n) {
        solver::PieceSet set = EveryKind();
        // Even rounds use two-way pads and odd rounds one-way, so the twenty boards split ten and
        // ten.
        set.twoWayPads = n % 2 == 0;
        const content::LevelData level = solver::ProposeBoard(6, 5, set, random);
        // The round trip stays in memory. The title and the file name differ, so the title check
        // below can't pass on the file name, and the par of 7 has to come back out of the text.
        const content::LevelFileResult back = content::ParseLevel(content::WriteLevelFile(level, "Round trip", 7), "round-trip.tmj");
        ASSERT_TRUE(back.errors.empty()) << back.errors.front();
        EXPECT_EQ(back.title, "Round trip");
        EXPECT_EQ(back.data->par, 7);
        // This must stop the test on a mismatch: the loop indexes both lists by the same position,
        // which also means the order of the pieces has to survive.
        ASSERT_EQ(back.data->pieces.size(), level.pieces.size());
        for (std::size_t i = 0; i < level.pieces.size(); ++i) {
            const content::Piece &a = level.pieces[i], &b = back.data->pieces[i];
            SCOPED_TRACE("piece " + std::to_string(a.id));
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.kind, a.kind);
            EXPECT_EQ(b.layer, a.layer);
            EXPECT_EQ(b.cell, a.cell);
            EXPECT_EQ(std::tuple(b.left, b.right, b.up, b.down, b.isMainPlayer), std::tuple(a.left, a.right, a.up, a.down, a.isMainPlayer));
            EXPECT_EQ(std::tuple(b.endPoint, b.mySwitch, b.turnOn, b.turnOff, b.spikesUp), std::tuple(a.endPoint, a.mySwitch, a.turnOn, a.turnOff, a.spikesUp));
        }
    }
}

TEST(Generate, WritesProvenBoardsWithoutIdleObstacles) {
    // The process id keeps test runs going at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("ws-generate-" + std::to_string(::getpid()));
    GenerateOptions options;
    options.seed = 5;
    options.width = 5;
    options.height = 4;
    options.pieces = EveryKind();
    options.pieces.stars = 1;
    options.tries = 40;
    options.restarts = 2;
    options.keep = 2;
    options.minPar = 3;
    options.maxPar = 8;
    options.out = dir.string();
    testing::internal::CaptureStdout();
    const int rc = GenerateLevels(options);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Checked before the folder is opened, since the iterator throws when the folder doesn't
    // exist.
    ASSERT_EQ(rc, 0) << printed;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
        // Everything below is judged from the file on disk, proved and measured afresh, not from
        // what the command reported.
        const content::LevelFileResult level = content::LoadLevelFile(entry.path().string());
        ASSERT_TRUE(level.errors.empty()) << level.errors.front();
        EXPECT_TRUE(ProveLevel(entry.path().string(), *level.data).empty()) << entry.path();
        const solver::LevelMeasures m = solver::MeasureLevel(*level.data);
        ASSERT_TRUE(m.measured()) << m.error;
        EXPECT_TRUE(m.idleObstacles.empty()) << entry.path();
        EXPECT_EQ(m.endless, 0u);
        // The printed line has to pair this file's path with the par just measured: a board of par
        // 5 needs its path followed by two spaces and "par 5".
        EXPECT_NE(printed.find(entry.path().string() + "  par " + std::to_string(m.par)), std::string::npos) << printed;
    }
    std::filesystem::remove_all(dir);
    // An empty folder would skip every check in the loop, so at least one board must have been
    // kept.
    EXPECT_GT(files, 0) << printed;
}

// One-way pads are often in line with their senders; no board whose swipe never ends is kept.
TEST(Generate, KeepsNoBoardWithASwipeThatNeverEnds) {
    const auto dir = std::filesystem::temp_directory_path() / ("ws-generate-endless-" + std::to_string(::getpid()));
    // Every seed listed here writes to the same folder, and the files are checked together after
    // the loop.
    for (const uint64_t seed : {7u}) {
        GenerateOptions options;
        options.seed = seed;
        options.width = 5;
        options.height = 5;
        options.pieces.units = 2;
        options.pieces.padPairs = 2;
        options.pieces.twoWayPads = false;
        options.tries = 20;
        options.restarts = 1;
        options.keep = 2;
        options.out = dir.string();
        testing::internal::CaptureStdout();
        ASSERT_EQ(GenerateLevels(options), 0);
        // Ends the capture and drops the text; GoogleTest allows one capture of standard output at
        // a time, so another seed could not start its own before this.
        testing::internal::GetCapturedStdout();
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
        const content::LevelFileResult level = content::LoadLevelFile(entry.path().string());
        ASSERT_TRUE(level.errors.empty()) << level.errors.front();
        solver::Board board;
        std::string error;
        ASSERT_TRUE(solver::MakeBoard(*level.data, board, error)) << error;
        const solver::Solution s = solver::Solve(board, {.findEndless = true});
        // Finding no endless route proves something only if the search ran to its end, so this is
        // checked along with the next line.
        EXPECT_TRUE(s.exhausted) << entry.path();
        EXPECT_FALSE(s.endlessRoute.found) << entry.path() << " keeps the endless swipes " << s.endlessRoute.keys;
    }
    std::filesystem::remove_all(dir);
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ws::app
