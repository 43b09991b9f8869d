#include "GameBench.h"

#include <algorithm>

#include "AllocationCounter.h"
#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "platform/GameObject.h"

namespace ws::bench {

void AllocationMeter::Frame(app::HeadlessGame& game) {
    const uint64_t before = AllocationCount();
    game.Frames(1);
    const uint64_t made = AllocationCount() - before;
    total_ += made;
    ++frames_;
    if (made > 0) ++allocatingFrames_;
    worst_ = std::max(worst_, made);
}

void AllocationMeter::Report(benchmark::State& state) const {
    const double frames = frames_ ? static_cast<double>(frames_) : 1.0;
    state.counters["allocs/frame"] = static_cast<double>(total_) / frames;
    state.counters["allocating%"] = 100.0 * static_cast<double>(allocatingFrames_) / frames;
    state.counters["worstFrame"] = static_cast<double>(worst_);
}

namespace {
int TaskCounter(app::HeadlessGame& game) {
    GameObject* input = game.Find("Input");
    auto* get = input ? input->GetComponent<GetInput>() : nullptr;
    return get ? get->totalBgTask : 0;
}

LevelInfo* Board(app::HeadlessGame& game) {
    GameObject* loader = game.Find("LevelLoader");
    GameObject* board = loader ? loader->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get() : nullptr;
    return board ? board->GetComponent<LevelInfo>() : nullptr;
}

constexpr Key kDirections[] = {Key::D, Key::W, Key::A, Key::S};
}  // namespace

bool BoardMoving(app::HeadlessGame& game) {
    const LevelInfo* board = Board(game);
    return !LevelFinished(game) && (TaskCounter(game) > 0 || (board && board->isRunning));
}

bool LevelFinished(app::HeadlessGame&) { return GameManager::gameState.get() == GameManager::GameState::LevelCompleted; }

void WarmUp(app::HeadlessGame& game) {
    for (int i = 0; i < 3; ++i) {
        game.Seconds(6.0);
        game.AdFill();
    }
}

void LoadAndSettle(app::HeadlessGame& game, int levelID) {
    LevelLoader::LoadLevelByID.Raise(levelID);
    game.Frames(2);
    for (int i = 0; i < 600 && BoardMoving(game); ++i) game.Frames(1);
    // The ads the game asks for arrive, as they do within a second with a network; an ad that never
    // loads is asked for again at every poll.
    game.AdFill();
}

void StartSlide(app::HeadlessGame& game, int levelID, int& turn) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (LevelFinished(game)) LoadAndSettle(game, levelID);
        for (int tries = 0; tries < 4; ++tries) {
            game.TapKey(kDirections[turn++ % 4]);
            game.Frames(1);
            if (BoardMoving(game)) return;
        }
        LoadAndSettle(game, levelID);
    }
}

}  // namespace ws::bench
