// A seeded soak of the whole game: random keys, swipes, touches, clicks on every control, switches,
// ad events and level changes across every level, with the board's invariants checked after every
// frame. WS_SOAK_INPUTS and WS_SOAK_SEED set the length and the seed (scripts/soak runs 10^6 inputs).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow/GameManager.h"
#include "flow/Grid.h"
#include "platform/Tween.h"
#include "play/PlayHelpers.h"
#include "support/ChannelRecorder.h"

namespace ws::play {
namespace {

// Plays a game with random inputs and checks the board after each frame. The test makes one Soak
// from the seed and calls Step per input: Act picks and gives the input, then frames run one at a
// time with Check after each. After a tapped move key, Step also compares the move channel before
// and after the first frame, to see that a board at rest took the key and a moving one did not.
// Faults travel back as text, an empty string meaning none, and the test adds the seed, the
// input's index and the recent history so the run can be repeated.
const char* const kControls[] = {
    "Canvas/InGamePage/RestartBtn",
    "Canvas/InGamePage/HomeBtn",
    "Canvas/InGamePage/LevelSkipBtn",
    "Canvas/InGamePage/SkipLevelPopup/WatchVideoGroup/WatchVideoBtn",
    "Canvas/InGamePage/SkipLevelPopup/ErrorGroup/TryAgainBtn",
    "Canvas/InGamePage/SkipLevelPopup/CloseBtn",
    "Canvas/InGamePage/LevelCompletePopup/NextBtn",
    "Canvas/InGamePage/LevelCompletePopup/RestartBtn",
    "Canvas/InGamePage/LevelCompletePopup/HomeBtn",
    "Canvas/InGamePage/AllLevelCompletePopup/RestartBtn",
    "Canvas/InGamePage/AllLevelCompletePopup/HomeBtn",
    "Canvas/InGamePage/PlayerDiedPopup/RestartBtn",
    "Canvas/InGamePage/PlayerDiedPopup/HomeBtn",
    "Canvas/LevelSelectPage/BackBtn",
    "Canvas/SettingPage/BackBtn",
};
// Act draws from this list and the two key lists below with a fixed Pick(4), so a fifth entry
// needs that number raised before it can be drawn.
const char* const kToggles[] = {"Canvas/SettingPage/SoundOnToggle", "Canvas/SettingPage/SoundOffToggle",
                                "Canvas/SettingPage/MusicOnToggle", "Canvas/SettingPage/MusicOffToggle"};
const Key kMoveKeys[] = {Key::W, Key::A, Key::S, Key::D};
// Taps of these keys leave moveKeyGiven_ false, so Step passes no judgement on whether a move
// follows.
const Key kOtherKeys[] = {Key::X, Key::E, Key::Space, Key::Q};

class Soak {
public:
    // One seed feeds both the inputs and the game's own options, so the same seed repeats both.
    // The move recorder is declared after the game, so it is built after it and destroyed before
    // it.
    explicit Soak(uint64_t seed) : random_(seed), game_(Options(seed)), moves_(GetInput::moveDir) {
        game_.StopRecording();  // no snapshot reads the sounds and log lines of a long run
        game_.Frames(2);
    }

    // One random input and the frames that follow it; an empty string, or the first broken invariant.
    std::string Step() {
        Act();
        // Reads and clears the flag in one step, so a key given in this step is not judged again
        // in the next.
        const bool keyGiven = std::exchange(moveKeyGiven_, false);
        // One step in four runs 1 to 120 frames, which gives slides time to end; the others run 1
        // to 8, so that many inputs land while units still move.
        const int frames = Pick(4) == 0 ? Pick(120) + 1 : Pick(8) + 1;
        for (int i = 0; i < frames; ++i) {
            // The board is read before the frame because the key is handled within it: afterwards
            // a board that was at rest may already be moving. The two flags cannot both be true,
            // since one needs a task counter of 0 and no repeat pass and the other needs the
            // opposite. Both are false when, say, a popup covers a resting board, and then either
            // outcome is accepted.
            const bool atRest = AcceptsInput();
            const bool moving = BoardMoving();
            const std::string before = Describe();
            const std::size_t raisedBefore = moves_.calls().size();
            game_.Frames(1);
            ++framesRun_;
            if (std::string fault = Check(); !fault.empty()) return fault;
            // A tap is judged on the first frame after it. Moves raised in later frames may have
            // another cause, such as a key still held down.
            if (i == 0 && keyGiven) {
                const bool taken = moves_.calls().size() > raisedBefore;
                if (atRest && !taken) return "a move key at rest on a level in play was not taken";
                if (moving && taken) return "a move key was taken while the board moved (before the frame: " + before + ")";
            }
        }
        return {};
    }
    // Lists the inputs from oldest to newest, at most the last 40 that Note keeps.
    std::string History() const {
        std::string text;
        for (const std::string& line : history_) text += "  " + line + "\n";
        return text;
    }
    uint64_t frames() const { return framesRun_; }
    // Leaves out the bulky or unrecorded parts of the snapshot, so a failure message shows the
    // board and the game's state.
    std::string State() {
        auto snap = game_.Snapshot();
        snap.erase("buttons");
        snap.erase("toggles");
        snap.erase("store");
        snap.erase("sounds");
        snap.erase("log");
        return snap.dump();
    }

private:
    static app::GameOptions Options(uint64_t seed) {
        app::GameOptions options;
        options.seed = seed;
        return options;
    }
    // Takes the remainder instead of using a standard distribution, whose results differ between
    // libraries; the generator's own sequence is fixed by the standard. A draw of 47 with n = 20
    // gives 7. n must be above 0.
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
    void Note(std::string what) {
        history_.push_back("frame " + std::to_string(game_.engine().frameCount()) + ": " + std::move(what));
        if (history_.size() > 40) history_.pop_front();
    }

    void Act() {
        // Click and SetToggle report here and the text is not read: a random click may well meet a
        // control that cannot be pressed, and that is no fault of the board.
        std::string error;
        const int levels = static_cast<int>(game_.catalogue().levels.size());
        // The number of case labels sets the odds out of 20: a move key has 6, or 30 in 100, a
        // click on a listed control 3, and a direct level load 1. The wait takes the one number
        // left, 19.
        switch (Pick(20)) {
            case 0: case 1: case 2: case 3: case 4: case 5: {
                const Key key = kMoveKeys[Pick(4)];
                game_.TapKey(key);
                moveKeyGiven_ = true;
                Note("key " + KeyName(key));
                break;
            }
            case 6: case 7: {
                const Vec2 d[] = {Direction::left, Direction::right, Direction::up, Direction::down};
                const int i = Pick(4);
                Note("swipe " + std::to_string(i));
                game_.Swipe(d[i]);
                break;
            }
            case 8: {
                // Braces fix the order of the two draws, x before y, so a seed gives the same
                // point with any compiler.
                const Vec2 p{static_cast<float>(Pick(414)), static_cast<float>(Pick(736))};
                const int finger = Pick(2);
                const int phase = Pick(3);
                Note("touch " + std::to_string(phase) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " finger " + std::to_string(finger));
                // The phase is drawn with no memory of earlier touches, so a finger may move or
                // end without having begun, or begin twice.
                if (phase == 0) game_.TouchBegin(p, finger);
                else if (phase == 1) game_.TouchMove(p, finger);
                else game_.TouchEnd(p, finger);
                break;
            }
            case 9: {
                const Key key = kOtherKeys[Pick(4)];
                Note("key " + KeyName(key));
                game_.TapKey(key);
                break;
            }
            case 10: {
                // Press and release are drawn apart, so a key can stay down across many later
                // steps. moveKeyGiven_ stays false, as a held key carries no promise about one
                // particular frame.
                const Key key = kMoveKeys[Pick(4)];
                const bool down = Pick(2) == 0;
                Note(std::string(down ? "press " : "release ") + KeyName(key));
                if (down) game_.PressKey(key);
                else game_.ReleaseKey(key);
                break;
            }
            case 11: case 12: case 13: {
                const std::string path = kControls[Pick(std::size(kControls))];
                Note("click " + path);
                game_.Click(path, error);
                break;
            }
            case 14: {
                const std::string path = LevelButton(Pick(levels));
                Note("click " + path);
                game_.Click(path, error);
                break;
            }
            case 15: {
                const std::string path = kToggles[Pick(4)];
                Note("toggle " + path);
                // Passes true for the off toggles as well: a switch is turned off by setting its
                // Off toggle, not by clearing its On toggle.
                game_.SetToggle(path, true, error);
                break;
            }
            case 16: case 17: {
                const int which = Pick(4);
                // Ad events come whether or not the game has asked for an ad, so they can arrive
                // in an order a real ad would not give.
                Note("ad " + std::to_string(which));
                if (which == 0) game_.AdFill();
                else if (which == 1) game_.AdFail("No fill");
                else if (which == 2) game_.AdReward();
                else game_.AdClose();
                break;
            }
            case 18: {
                // Straight to a level, so that every level gets its share of play.
                const int id = Pick(levels);
                Note("load level " + std::to_string(id));
                LevelLoader::LoadLevelByID.Raise(id);
                break;
            }
            default: Note("wait"); break;
        }
    }

    // States other than LevelCompleted count as in play, a lost level included.
    bool LevelInPlay() const { return GameManager::gameState.get() != GameManager::GameState::LevelCompleted; }

    // Nothing moves, nothing waits to move and no page or popup covers the board: the next move key must be taken.
    bool AcceptsInput() {
        LevelInfo* board = LiveBoard(game_);
        // With nobody answering the question, the board counts as uncovered.
        return board && board->grid && TaskCounter(game_) == 0 && !board->isRunning && LevelInPlay() &&
               !GetInput::IsBoardCovered.Ask().value_or(false);
    }

    std::string Describe() {
        LevelInfo* board = LiveBoard(game_);
        return "task counter " + std::to_string(TaskCounter(game_)) + ", repeat pass " +
               (board && board->isRunning ? "waiting" : "idle");
    }

    // Units step, or the repeat pass waits to push them on.
    bool BoardMoving() {
        LevelInfo* board = LiveBoard(game_);
        // Covering pages are not asked about here: a key taken during a move is a fault even under
        // a popup.
        return board && board->grid && LevelInPlay() && (TaskCounter(game_) > 0 || board->isRunning);
    }

    std::string Check() {
        // The counter is checked before the board is looked up, so this rule holds even while no
        // level is loaded.
        const int counter = TaskCounter(game_);
        if (counter < 0) return "the task counter reads " + std::to_string(counter);
        LevelInfo* board = LiveBoard(game_);
        if (!board || !board->grid) return {};
        const Grid& grid = *board->grid;
        for (int x = 0; x < grid.width; ++x)
            for (int y = 0; y < grid.height; ++y)
                if (const int v = grid.GetValue(x, y); v < CellEmpty || v > CellUnit)
                    return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") reads " + std::to_string(v);

        // A finished board stands still with the player lifted off it.
        if (!LevelInPlay()) return {};
        bool anyMoving = false;
        std::set<std::pair<int, int>> taken;
        GameObject* units = board->MovingUnitTileMap.get();
        for (const auto& unit : units ? units->children() : std::vector<std::shared_ptr<GameObject>>{}) {
            if (!unit->activeInHierarchy()) continue;
            // A unit in mid-tween may stand between two cells, so its position says nothing
            // certain about the grid. It is noted as moving and its cell is not checked.
            if (game_.engine().tweens().IsTweening(*unit)) {
                anyMoving = true;
                continue;
            }
            // A resting unit's place is held three times: in its position, in the cell's value and
            // in the cell's piece. They must agree, or later slides would stop at empty cells or
            // pass through units.
            const Vec2Int cell = grid.GetXY(unit->position());
            const std::string where = unit->name() + " at rest on (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
            if (grid.GetValue(cell.x, cell.y) != CellUnit) return where + ", which reads " + std::to_string(grid.GetValue(cell.x, cell.y));
            if (grid.GetPiece(cell.x, cell.y) != unit.get()) return where + ", which holds another piece";
            if (!taken.insert({cell.x, cell.y}).second) return where + ", where another unit rests too";
        }
        // A count above 0 needs a tweening unit or a waiting repeat pass to bring it down. One
        // left over would keep AcceptsInput false, and the check on move keys would quietly stop
        // testing.
        if (counter > 0 && !anyMoving && !board->isRunning)
            return "the task counter reads " + std::to_string(counter) + " while nothing moves";
        return {};
    }

    std::mt19937_64 random_;
    app::HeadlessGame game_;
    test::ChannelRecorder<Vec2> moves_;
    bool moveKeyGiven_ = false;
    uint64_t framesRun_ = 0;
    std::deque<std::string> history_;
};

// The fallback serves an unset variable. One that is set but does not start with a number reads as
// 0, so such a WS_SOAK_INPUTS plays no inputs.
uint64_t FromEnvironment(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtoull(value, nullptr, 10) : fallback;
}

// WS_SOAK_KEEP_GOING=1 plays on past a broken invariant and counts each kind, for the long runs.
TEST(SoakTest, RandomPlayKeepsTheBoardSound) {
    const uint64_t inputs = FromEnvironment("WS_SOAK_INPUTS", 600);
    const uint64_t seed = FromEnvironment("WS_SOAK_SEED", 1);
    const bool keepGoing = FromEnvironment("WS_SOAK_KEEP_GOING", 0) != 0;
    Soak soak(seed);
    std::map<std::string, std::pair<uint64_t, uint64_t>> broken;  // kind: times, first input
    for (uint64_t i = 0; i < inputs; ++i) {
        const std::string fault = soak.Step();
        if (fault.empty()) continue;
        // Cuts the text at its first bracket or comma to drop the details: "cell (2, 3) reads 9"
        // becomes "cell ", so faults in different cells count as one kind. A text with neither is
        // kept whole.
        const std::string kind = fault.substr(0, fault.find_first_of("(,"));
        // Inserts a count of 0 and this input's index if the kind is new; otherwise the old entry
        // stays, so the first index is kept while the count rises.
        auto [it, first] = broken.try_emplace(kind, 0, i);
        ++it->second.first;
        // When playing on, a kind is reported in full the first time and afterwards just counted,
        // which keeps a long run's output readable.
        if (first || !keepGoing)
            ADD_FAILURE() << "seed " << seed << ", input " << i << ": " << fault << ". The last inputs:\n" << soak.History() << soak.State();
        if (!keepGoing) return;
    }
    // The casts match %llu, as uint64_t is a different type on some platforms.
    std::printf("[ soak ] seed %llu: %llu inputs, %llu frames, %s\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(inputs), static_cast<unsigned long long>(soak.frames()),
                broken.empty() ? "no invariant broken" : "invariants broken:");
    for (const auto& [kind, seen] : broken)
        std::printf("[ soak ]   %llu times from input %llu: %s\n", static_cast<unsigned long long>(seen.first),
                    static_cast<unsigned long long>(seen.second), kind.c_str());
}

}  // namespace
}  // namespace ws::play
