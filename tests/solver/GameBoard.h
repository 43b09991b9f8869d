// A level's board alone on the headless engine, driven by swipes and read back in the solver's terms:
// where each unit stands, which stars and batteries are gone, which walls are raised, and whether the
// player's unit was lifted away.
#pragma once

#include <memory>

#include "content/LevelPieces.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "motion/GetInput.h"
#include "objects/CollectableStar.h"
#include "objects/Teleporter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "audio/PlayAudioEffect.h"
#include "platform/Audio.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"
#include "solver/Rules.h"
#include "support/TestBoard.h"

namespace ws::test {

class GameBoard {
public:
    GameBoard(const content::LevelData& level, const solver::Board& board)
        : board_(board), input_(CreateInput(engine_)) {
        // The effect pool plays the lift's own sound: the surest sign that the player is lifted away.
        GameObject& pool = engine_.CreateObject("AudioEffects");
        auto& effects = pool.AddComponent<PlayAudioEffect>();
        effects.AudioSourcePrefeb = std::make_shared<Template>(
            Template{.name = "PooledSource", .build = [](GameObject& o) { o.AddComponent<AudioSource>(); }});
        effects.PoolParent = &pool;
        effects.unitTeleportAnimationClip = std::make_shared<AudioClip>(AudioClip{"lift", 0.5});
        auto data = std::make_shared<content::LevelData>(level);
        root_ = &engine_.Instantiate(*content::MakeLevelTemplate(data));
        info_ = root_->GetComponent<LevelInfo>();
        engine_.Step();
        Settle();
    }

    Engine& engine() { return engine_; }
    LevelInfo& info() { return *info_; }

    // The swipe's key, released `delayFrames` frames after the board came to rest; false when the board
    // did not come to rest within the time given.
    bool Swipe(solver::Swipe swipe, double seconds = 60.0, int delayFrames = 0) {
        static constexpr Key kKeys[] = {Key::W, Key::S, Key::A, Key::D};
        engine_.Advance(delayFrames);
        static_cast<ScriptedInput&>(engine_.inputSource()).TapKey(kKeys[static_cast<int>(swipe)]);
        return Settle(seconds);
    }

    // A live unit that its cell does not hold: another unit took the cell from under it.
    bool Orphaned() const {
        for (const auto& unit : info_->MovingUnitTileMap->children()) {
            if (!unit->activeSelf()) continue;
            const Vec2Int c = info_->grid->GetXY(unit->position());
            if (info_->grid->GetPiece(c.x, c.y) != unit.get()) return true;
        }
        return false;
    }

    // The board read back as the solver keeps it.
    solver::State Read() const {
        solver::State s;
        s.unit.fill(solver::kNoCell);
        const auto& units = info_->MovingUnitTileMap->children();
        for (std::size_t u = 0; u < units.size() && u < board_.units.size(); ++u) {
            if (!units[u]->activeSelf()) continue;
            const Vec2Int c = info_->grid->GetXY(units[u]->position());
            s.unit[u] = static_cast<uint16_t>(board_.Cell(c.x, c.y));
        }
        const auto& stars = info_->StarTileMap->children();
        for (std::size_t i = 0; i < stars.size(); ++i)
            if (stars[i]->GetComponent<CollectableStar>()->isColleted) s.stars |= uint32_t{1} << i;
        for (std::size_t i = 0; i < board_.wallCells.size(); ++i) {
            const int c = board_.wallCells[i];
            if (info_->grid->GetValue(board_.X(c), board_.Y(c)) == CellObstacle) s.walls |= uint64_t{1} << i;
        }
        return s;
    }

    int Charges() const {
        const Teleporter* t = root_->GetComponentInChildren<Teleporter>(true);
        return t ? t->currentCharges : 0;
    }

    bool PlayerLifted() { return Lifts() > 0; }

    int Lifts() {
        int n = 0;
        for (const SoundPlay& play : static_cast<HeadlessAudio&>(engine_.audio()).plays()) n += play.clip == "lift";
        return n;
    }

private:
    bool Settle(double seconds = 60.0) {
        int still = 0;
        for (double t = 0; t < seconds && still < 3; t += engine_.frameTime()) {
            engine_.Step();
            still = input_.totalBgTask == 0 && !info_->isRunning ? still + 1 : 0;
            if (PlayerLifted()) return true;
        }
        return still >= 3;
    }

    const solver::Board& board_;
    Engine engine_{{.echoLog = false}, HeadlessServices()};
    GetInput& input_;
    GameObject* root_ = nullptr;
    LevelInfo* info_ = nullptr;
};

}  // namespace ws::test
