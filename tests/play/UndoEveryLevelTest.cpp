// Undo on every shipped level: after each swipe of the level's star route, and of a line of random
// swipes, the undone board's record is the record of a fresh play of the shorter line of swipes.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "play/PlayHelpers.h"
#include "solver/Search.h"
#include "ui/SwipeCounter.h"

namespace ws::play {
namespace {

std::vector<std::string> ShippedLevels() {
    std::ifstream in(std::string(WS_LEVELS_DIR) + "/catalogue.json");
    const nlohmann::json list = nlohmann::json::parse(in);
    std::vector<std::string> names;
    for (const auto& file : list["levels"]) names.push_back(std::filesystem::path(file.get<std::string>()).stem().string());
    return names;
}

char LetterOf(char key) { return key == 'W' ? 'U' : key == 'A' ? 'L' : key == 'S' ? 'D' : 'R'; }

// What undo must bring back: the board, and the swipes counted.
nlohmann::json BoardRecord(app::HeadlessGame& game) {
    nlohmann::json s = game.Snapshot();
    return {{"board", s["board"]}, {"swipes", s["play"]["route"]}, {"taskCounter", s["taskCounter"]}};
}

bool Over(app::HeadlessGame& game) {
    const SwipeCounter* counter = SwipeCounter::instance.get();
    const GameObject* player = PlayerUnit(game);
    return counter->completed || !player || !player->activeSelf();
}

class UndoEveryLevelTest : public ::testing::TestWithParam<std::string> {
protected:
    // Loads the level as the player would see it, at rest.
    static void Open(app::HeadlessGame& game, int id) {
        game.Frames(2);
        LevelLoader::LoadLevelByID.Raise(id);
        game.Seconds(2.0);
        WaitForRest(game);
    }

    // Plays the line on a fresh copy of the level and notes the record after every counted swipe
    // (the first at the start); it stops where the level is complete or the player's unit died.
    static std::vector<nlohmann::json> FreshPlay(int id, const std::string& keys, std::string& counted) {
        app::HeadlessGame game{{}};
        Open(game, id);
        std::vector<nlohmann::json> records{BoardRecord(game)};
        for (char key : keys) {
            if (Over(game)) break;
            const std::size_t before = SwipeCounter::instance->swipes.size();
            PlayKeys(game, std::string(1, LetterOf(key)));
            if (SwipeCounter::instance->swipes.size() > before) records.push_back(BoardRecord(game));
        }
        counted = SwipeCounter::instance->swipes;
        return records;
    }

    // After each swipe: undo, compare with the fresh play one swipe shorter, and play the swipe again.
    // Then back, one undo at a time, to the level's start.
    static void Check(int id, const std::string& keys, const std::string& what) {
        std::string counted;
        const std::vector<nlohmann::json> fresh = FreshPlay(id, keys, counted);
        app::HeadlessGame game{{}};
        Open(game, id);
        const int tries = game.Snapshot()["ads"]["currentTotalTry"];
        for (std::size_t k = 1; k <= counted.size(); ++k) {
            PlayKeys(game, std::string(1, LetterOf(counted[k - 1])));
            ASSERT_EQ(BoardRecord(game), fresh[k]) << what << ": swipe " << k << " of " << counted;
            if (SwipeCounter::instance->completed) {
                EXPECT_FALSE(game.Undo()) << what << ": a complete level takes nothing back";
                break;
            }
            ASSERT_TRUE(game.Undo()) << what << ": undo after swipe " << k << " of " << counted;
            ASSERT_EQ(BoardRecord(game), fresh[k - 1]) << what << ": undo after swipe " << k << " of " << counted;
            PlayKeys(game, std::string(1, LetterOf(counted[k - 1])));
            ASSERT_EQ(BoardRecord(game), fresh[k]) << what << ": swipe " << k << " again after its undo";
        }
        if (SwipeCounter::instance->completed) return;
        for (std::size_t k = counted.size(); k > 0; --k) {
            ASSERT_TRUE(game.Undo()) << what << ": undo back to swipe " << k - 1;
            ASSERT_EQ(BoardRecord(game), fresh[k - 1]) << what << ": undone back to swipe " << k - 1 << " of " << counted;
        }
        EXPECT_FALSE(game.Undo()) << what << ": at the start there is nothing to take back";
        EXPECT_EQ(game.Snapshot()["ads"]["currentTotalTry"], tries) << what << ": undo counts no try";
    }
};

TEST_P(UndoEveryLevelTest, TheUndoneBoardIsTheBoardOfTheShorterLine) {
    // One game at a time: the class-wide channels and singletons belong to the game made first.
    int id = 0;
    solver::Solution solution;
    {
        app::HeadlessGame probe{{}};
        id = LevelID(probe, GetParam());
        solver::Board board;
        std::string error;
        ASSERT_TRUE(solver::MakeBoard(*probe.catalogue().data[static_cast<std::size_t>(id)], board, error)) << error;
        solution = solver::Solve(board);
    }
    ASSERT_TRUE(solution.star.found) << GetParam();
    Check(id, solution.star.keys, GetParam() + " star route");

    std::mt19937 random(static_cast<unsigned>(id) * 7919u + 1u);
    std::string keys;
    for (int i = 0; i < 5; ++i) keys.push_back("WASD"[random() % 4]);
    Check(id, keys, GetParam() + " random swipes " + keys);
}

// Following the hints alone finishes the level with its star in the fewest swipes that earn it.
TEST_P(UndoEveryLevelTest, HintsAloneEarnTheStarInStarPar) {
    app::HeadlessGame game{{}};
    const int id = LevelID(game, GetParam());
    Open(game, id);
    SwipeCounter& counter = *SwipeCounter::instance.get();
    for (int i = 0; i < 100 && !counter.completed; ++i) {
        ASSERT_TRUE(game.Hint()) << GetParam() << " after " << counter.swipes;
        const nlohmann::json hint = game.Snapshot()["play"]["hint"];
        // Nothing left to hint: the last swipe's lift is still under way, and the checks below wait for it.
        if (hint.is_null() && game.Snapshot()["play"]["hintMessage"].is_null()) break;
        ASSERT_TRUE(hint.is_string()) << GetParam() << " after " << counter.swipes << ": " << game.Snapshot()["play"].dump();
        PlayKeys(game, std::string(1, LetterOf(hint.get<std::string>()[0])));
    }
    WaitForCompletion(game);
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["gameState"], "LevelCompleted") << GetParam();
    EXPECT_EQ(snap["board"]["stars"]["collected"], snap["board"]["stars"]["total"]) << GetParam();
    EXPECT_EQ(snap["play"]["swipes"], snap["play"]["starPar"]) << GetParam() << ": " << counter.swipes;
}

INSTANTIATE_TEST_SUITE_P(Shipped, UndoEveryLevelTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& level) {
                             std::string name = level.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ws::play
