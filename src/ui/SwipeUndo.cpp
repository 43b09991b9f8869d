// Undo by replay: a fresh copy of the level and the swipes before the last played on it in logic frames
// that draw nothing, so the board is exactly what it was before that swipe.
#include "ui/SwipeUndo.h"

#include <memory>

#include "core/Types.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "flow/RouteAdvice.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "ui/ButtonClickHandler.h"
#include "ui/HintShower.h"
#include "ui/SwipeCounter.h"
#include "ui/UIScreenManager.h"

namespace ws {

namespace {
bool BoardMoving() {
    return GetInput::GetTaskRunningValue.Ask().value_or(0) > 0 || LevelInfo::IsRepeatWaiting.Ask().value_or(false);
}

// Plays the swipes one by one on the rebuilt board, each once the board is at rest.
struct Replay {
    Ref<GameObject> board;
    std::string swipes;
    std::size_t next = 0;

    bool More() {
        GameObject* o = board.get();
        const LevelInfo* info = o ? o->GetComponent<LevelInfo>() : nullptr;
        if (!info || info->IsGoing()) return false;  // the level went; nothing more to play
        if (!info->grid || BoardMoving()) return true;  // not set up yet, or still sliding
        if (next >= swipes.size()) return false;
        Vec2 d{0.0f};
        SwipeDirection(swipes[next++], d.x, d.y);
        GetInput::moveDir.Raise(d);
        return true;
    }
};
}  // namespace

void SwipeUndo::OnCreate() { instance.Claim(*this); }

void SwipeUndo::OnUpdate() {
    const Input& input = engine().input();
    if (input.GetKeyUp(Key::Z) || input.GetKeyUp(Key::Backspace)) Undo();
}

bool SwipeUndo::CanUndo() const {
    const SwipeCounter* counter = SwipeCounter::instance.get();
    if (!counter || counter->levelID < 0 || counter->completed || counter->swipes.empty()) return false;
    return !engine().fastForwarding() && !BoardMoving();
}

bool SwipeUndo::Undo() {
    if (!CanUndo()) return false;
    SwipeCounter& counter = *SwipeCounter::instance.get();
    auto replay = std::make_shared<Replay>();
    replay->swipes = counter.swipes.substr(0, counter.swipes.size() - 1);
    GameObject* board = LevelLoader::RebuildCurrentLevel.Ask().value_or(nullptr);
    if (!board) return false;
    replay->board = board;

    ButtonClickHandler* buttons = ButtonClickHandler::instance.get();
    if (buttons) buttons->ShowDeathPopup(false);
    UIScreenManager::OpenScreen.Raise(UiScreens::InGameUIPage_0);  // the died popup closes
    if (HintShower* hints = HintShower::instance.get()) hints->Clear();
    counter.Restart();
    if (buttons) buttons->BackBtAudio();
    const int frames = maxFramesPerSwipe * static_cast<int>(replay->swipes.size() + 1);
    engine().FastForward([replay] { return replay->More(); }, frames);
    return true;
}

}  // namespace ws
