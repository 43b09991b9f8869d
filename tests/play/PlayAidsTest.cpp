// The swipe counter with par, undo and hints, played as a player would: keys, buttons, popups.
#include <gtest/gtest.h>

#include <random>

#include "play/PlayHelpers.h"
#include "solver/Hint.h"
#include "ui/HintShower.h"
#include "ui/SwipeCounter.h"

namespace ws::play {
namespace {

using Names = std::vector<std::string>;

const std::string kPage = "Canvas/InGamePage";
const std::string kComplete = kPage + "/LevelCompletePopup";
const std::string kDied = kPage + "/PlayerDiedPopup";

std::vector<std::string> Clips(const nlohmann::json& snap) {
    std::vector<std::string> clips;
    for (const auto& play : snap["sounds"]) clips.push_back(play["clip"]);
    return clips;
}

class PlayAidsTest : public ::testing::Test {
protected:
    void Open(const std::string& name) {
        id = LevelID(game, name);
        game.engine().store().SetInt("maxUnlockedLevel", id);
        game.Frames(2);
        ASSERT_EQ(OpenLevelFromMenu(game, id), "");
    }
    app::HeadlessGame game{{}};
    int id = 0;
};

// Level 1 is right (over the star onto the battery) then up (to the teleporter): par 2.
TEST_F(PlayAidsTest, TheCounterShowsTitleSwipesAndParAndThePopupTheResult) {
    Open("01-first-slide");
    EXPECT_EQ(LabelText(game, kPage + "/LevelTitle"), "First slide");
    EXPECT_EQ(LabelText(game, kPage + "/SwipeText"), "Swipes 0 \u00B7 Par 2");
    PlayKeys(game, "L");  // against the edge: nothing moves, nothing is counted
    EXPECT_EQ(LabelText(game, kPage + "/SwipeText"), "Swipes 0 \u00B7 Par 2");
    PlayKeys(game, "RDR");  // right; down against the edge; right against the edge
    EXPECT_EQ(LabelText(game, kPage + "/SwipeText"), "Swipes 1 \u00B7 Par 2");
    PlayKeys(game, "U");
    WaitForCompletion(game);
    EXPECT_EQ(LabelText(game, kComplete + "/ResultText"), "2 swipes \u00B7 par 2: perfect");
    EXPECT_EQ(LabelText(game, kComplete + "/StarParText"), "Star par 2: perfect");
    EXPECT_EQ(LabelText(game, kComplete + "/HintsText"), "No hints used");
    EXPECT_EQ(Stored(game, "levelBestSwipes" + std::to_string(id)), 2);
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["play"]["swipes"], 2);
    EXPECT_EQ(snap["play"]["par"], 2);
    EXPECT_EQ(snap["play"]["starPar"], 2);
}

TEST_F(PlayAidsTest, TheBestResultStaysAndTheLevelSelectMarksLevelsFinishedInPar) {
    game.engine().store().SetInt("levelBestSwipes1", 9);  // level 2 finished, over par, long ago
    Open("01-first-slide");
    PlayKeys(game, "RU");
    WaitForCompletion(game);
    ASSERT_EQ(Click(game, kComplete + "/RestartBtn"), "");
    game.Seconds(3.0);
    PlayKeys(game, "URDU");  // the long way round: up, right onto the teleporter, down to the battery, up
    WaitForCompletion(game);
    EXPECT_EQ(LabelText(game, kComplete + "/ResultText"), "4 swipes \u00B7 par 2: 2 over par");
    EXPECT_EQ(Stored(game, "levelBestSwipes0"), 2) << "the best result is kept";

    ASSERT_EQ(Click(game, kComplete + "/HomeBtn"), "");
    game.Seconds(1.0);
    PressMenuBlock(game, 'L');
    EXPECT_EQ(LabelText(game, LevelButton(0) + "/ParMark"), "par");
    EXPECT_EQ(LabelText(game, LevelButton(1) + "/ParMark"), "") << "finished, but over par";
    EXPECT_EQ(LabelText(game, LevelButton(2) + "/ParMark"), "") << "never finished";
}

// "Everything at once": the last swipe of this line takes the sled off the switch and the gate's spikes
// rise under the player's unit.
constexpr const char* kUpToTheGate = "URURDLURU";

TEST_F(PlayAidsTest, UndoAfterADeathBringsTheBoardBackQuietlyWithoutATry) {
    Open("08-everything");
    PlayKeys(game, kUpToTheGate);
    const auto before = game.Snapshot();
    PlayKeys(game, "R");
    ASSERT_FALSE(PlayerUnit(game)->activeSelf()) << "the spikes did not kill the unit";
    game.Seconds(2.0);
    ASSERT_EQ(ScreensShown(game), (Names{"InGameUIPage_0", "IGU_PlayerDied_Popup_1"}));
    EXPECT_TRUE(Shown(game, kDied + "/UndoBtn"));
    game.Snapshot();

    // A hint from the dead board says there is no way out.
    EXPECT_TRUE(game.Hint());
    EXPECT_EQ(LabelText(game, kPage + "/HintText"), HintShower::kNoWayOut);
    EXPECT_EQ(game.Snapshot()["play"]["hintMessage"], HintShower::kNoWayOut);

    ASSERT_EQ(Click(game, kDied + "/UndoBtn"), "");
    const auto after = game.Snapshot();
    EXPECT_EQ(after["board"], before["board"]);
    EXPECT_EQ(after["play"]["swipes"], 9);
    EXPECT_EQ(after["ads"]["currentTotalTry"], before["ads"]["currentTotalTry"]) << "no try counted";
    EXPECT_EQ(Clips(after), Names{"button-back"}) << "no swipe played again is heard, the music goes on";
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"});
    EXPECT_FALSE(Shown(game, kPage + "/HintText"));
    game.Seconds(3.0);
    EXPECT_EQ(ScreensShown(game), Names{"InGameUIPage_0"}) << "the died popup does not come back";
}

TEST_F(PlayAidsTest, UndoIsRefusedSilentlyWhileTheBoardMovesAndAtTheStart) {
    Open("01-first-slide");
    game.Snapshot();
    EXPECT_FALSE(game.Undo()) << "nothing to take back";
    game.TapKey(Key::D);
    game.Frames(3);
    EXPECT_FALSE(game.Undo()) << "the unit is sliding";
    game.TapKey(Key::Z);
    game.Frames(1);
    const auto snap = game.Snapshot();
    EXPECT_EQ(Clips(snap), Names{"swipe"});
    WaitForRest(game);
    EXPECT_EQ(game.Snapshot()["play"]["route"], "D");

    // Z (and Backspace) take it back once the board is still.
    game.TapKey(Key::Backspace);
    game.Frames(1);
    EXPECT_EQ(game.Snapshot()["play"]["route"], "");
    EXPECT_EQ(PlayerUnit(game)->position(), Vec3(0.0f));
}

TEST_F(PlayAidsTest, AHintShowsTheNextSwipeToTheStarUntilTheNextSwipe) {
    Open("02-detours");
    EXPECT_TRUE(game.Hint());
    auto snap = game.Snapshot();
    ASSERT_TRUE(snap["play"]["hint"].is_string());
    const std::string first = snap["play"]["hint"];
    EXPECT_TRUE(Shown(game, kPage + "/HintArrow"));
    EXPECT_FALSE(game.Hint()) << "one hint on show at a time";
    // The hint's swipe by its key; the arrow goes with the swipe.
    const char letter = first == "W" ? 'U' : first == "A" ? 'L' : first == "S" ? 'D' : 'R';
    PlayKeys(game, std::string(1, letter));
    EXPECT_FALSE(Shown(game, kPage + "/HintArrow"));
    EXPECT_TRUE(game.Snapshot()["play"]["hint"].is_null());
    game.TapKey(Key::H);
    game.Frames(1);
    snap = game.Snapshot();
    EXPECT_TRUE(snap["play"]["hint"].is_string());
    EXPECT_EQ(snap["play"]["hintsUsed"], 2);
}

// Once the star can no longer be earned, the hints lead to completion all the same. The first line of
// random swipes on a shipped level that loses the star (the solver says which) is played, then the hints.
TEST_F(PlayAidsTest, WithTheStarLostTheHintsLeadToCompletion) {
    std::mt19937 random(5);
    int level = -1;
    std::string lost;
    for (std::size_t n = 0; n < game.catalogue().data.size() && level < 0; ++n) {
        const auto& data = game.catalogue().data[n];
        for (int attempt = 0; data && attempt < 20 && level < 0; ++attempt) {
            std::string keys;
            for (int i = 0; i < 4; ++i) {
                keys.push_back("WASD"[random() % 4]);
                const RouteAdvice advice = solver::Advise(*data, keys);
                if (advice.kind != RouteAdvice::Kind::Route || advice.plain.empty()) break;
                if (!advice.starReachable) {
                    level = static_cast<int>(n);
                    lost = keys;
                    break;
                }
            }
        }
    }
    ASSERT_GE(level, 0) << "no shipped level loses its star to a few random swipes";
    game.engine().store().SetInt("maxUnlockedLevel", level);
    game.Frames(2);
    ASSERT_EQ(OpenLevelFromMenu(game, level), "");
    for (char key : lost) PlayKeys(game, std::string(1, key == 'W' ? 'U' : key == 'A' ? 'L' : key == 'S' ? 'D' : 'R'));
    SwipeCounter& counter = *SwipeCounter::instance.get();
    for (int i = 0; i < 50 && !counter.completed; ++i) {
        ASSERT_TRUE(game.Hint()) << "after " << counter.swipes;
        const std::string hint = HintShower::instance->shown;
        ASSERT_EQ(hint.size(), 1u) << "after " << counter.swipes << ": " << HintShower::instance->message;
        PlayKeys(game, std::string(1, hint[0] == 'W' ? 'U' : hint[0] == 'A' ? 'L' : hint[0] == 'S' ? 'D' : 'R'));
    }
    WaitForCompletion(game);
    EXPECT_EQ(game.Snapshot()["gameState"], "LevelCompleted") << "level " << level + 1 << " after " << lost;
}

// In the window the solver answers on its own thread: the arrow comes some frames later, no frame waits.
TEST_F(PlayAidsTest, OffTheFrameLoopTheHintArrivesInALaterFrame) {
    Open("01-first-slide");
    HintShower::instance->answerAtOnce = false;
    EXPECT_TRUE(game.Hint());
    EXPECT_TRUE(HintShower::instance->asking);
    const double at = WaitUntil(game, [&] { return !HintShower::instance->asking; }, 5.0);
    ASSERT_GE(at, 0.0) << "no answer";
    EXPECT_EQ(HintShower::instance->shown, "D") << "right, over the star";
}

TEST(SwipeCounterTextTest, ResultsAgainstParAndStarPar) {
    struct Case {
        int swipes, par, starPar;
        bool star;
        const char *result, *starLine;
    };
    for (const Case& c : {Case{4, 4, 4, true, "4 swipes \u00B7 par 4: perfect", "Star par 4: perfect"},
                          Case{6, 4, 5, true, "6 swipes \u00B7 par 4: 2 over par", "Star par 5: 1 over"},
                          Case{1, 1, 3, false, "1 swipe \u00B7 par 1: perfect", "Star par 3: star missed"},
                          Case{3, -1, -1, false, "3 swipes", ""}}) {
        EXPECT_EQ(SwipeCounter::ResultText(c.swipes, c.par), c.result);
        EXPECT_EQ(SwipeCounter::StarParText(c.swipes, c.starPar, c.star), c.starLine);
    }
    EXPECT_EQ(SwipeCounter::HintsText(1), "1 hint used");
    EXPECT_EQ(SwipeCounter::CounterText(3, 5), "Swipes 3 \u00B7 Par 5");
    EXPECT_EQ(SwipeCounter::CounterText(3, -1), "Swipes 3");
}

}  // namespace
}  // namespace ws::play
