// Player input: keys and swipes become directions for the board, X restarts, and nothing is read while
// unit steps are still running, but X while the board loops.
#include "motion/GetInput.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace ws {

void GetInput::OnCreate() { myAudioSource = gameObject().GetComponent<AudioSource>(); }

void GetInput::OnEnable() {
    Listen<&GetInput::ChangeTaskCounter>(TaskRunning);
    if (GameManager* manager = GameManager::instance.get()) {
        Listen<&GetInput::ResetVariablesValues>(manager->LevelLoad);
        Listen<&GetInput::BoardLoaded>(manager->LevelLoad);
    }
    Listen<&GetInput::GetTaskCounter>(GetTaskRunningValue);
    Listen<&GetInput::ResetVariablesValues>(_ResetVariablesValues);
    Listen<&GetInput::BoardLoaded>(_ResetVariablesValues);
    Listen<&GetInput::PlaySwipeSound>(moveDir);
    Listen<&GetInput::_UpdateAudio>(SoundManager::UpdateAudio);
}

void GetInput::BoardLoaded() {
    if (restarting_) return;  // X in this input step: its own moves went first, to the old board
    boardFrame_ = engine().frameCount();
    boardAfterInput_ = inputFrame_ == boardFrame_;
}

bool GetInput::BoardIsNew() const {
    const uint64_t frame = engine().frameCount();
    return (boardFrame_ == frame && !boardAfterInput_) || (boardAfterInput_ && boardFrame_ + 1 == frame && inputFrame_ == boardFrame_);
}

void GetInput::OnUpdate() {
    const bool boardIsNew = BoardIsNew();
    inputFrame_ = engine().frameCount();
    // A board that loops never rests: X is the way out, as the Restart button is.
    if (engine().input().GetKeyUp(Key::X) && LevelInfo::IsLooping.Ask().value_or(false)) {
        ResetLevel.Raise();
        return;
    }
    if (totalBgTask > 0) return;  // the board is still moving: input is dropped, not queued
    if (LevelInfo::IsRepeatWaiting.Ask().value_or(false)) return;  // a pad's take-over: the slide goes on
    // A move given over a page or popup, or in the frame a button brought a new board, was not aimed at
    // the board that would take it.
    if (boardIsNew || IsBoardCovered.Ask().value_or(false)) return;
    const Input& input = engine().input();

    // The arrow keys push like the letters beside them; the same first-match order holds.
    const auto released = [&](Key letter, Key arrow) { return input.GetKeyUp(letter) || input.GetKeyUp(arrow); };
    std::optional<Vec2> direction;
    if (released(Key::A, Key::Left)) direction = Direction::left;
    else if (released(Key::D, Key::Right)) direction = Direction::right;
    else if (released(Key::W, Key::Up)) direction = Direction::up;
    else if (released(Key::S, Key::Down)) direction = Direction::down;
    if (direction) moveDir.Raise(*direction);

    HandleTouchInput();

    if (input.GetKeyUp(Key::X)) {
        restarting_ = true;
        ResetLevel.Raise();
        restarting_ = false;
    }
}

void GetInput::HandleTouchInput() {
    const std::vector<Touch> touches = engine().input().touches();
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Began) {
            fingerDown = touch.position;
            fingerUp = touch.position;
            fingerDownTime = engine().clock().Now();
        } else if (touch.phase == TouchPhase::Ended) {
            fingerDown = touch.position;
            fingerUpTime = engine().clock().Now();
            CheckSwipe();
        }
    }
}

void GetInput::CheckSwipe() {
    const auto duration = static_cast<float>(fingerUpTime - fingerDownTime);
    if (duration > timeThreshold) return;

    const float dx = fingerDown.x - fingerUp.x;
    const float dy = fingerDown.y - fingerUp.y;
    std::optional<Vec2> direction;
    if (std::abs(dx) > std::abs(dy)) {
        if (std::abs(dx) > swipeThreshold) direction = dx > 0 ? Direction::right : Direction::left;
    } else if (std::abs(dy) > swipeThreshold) {
        direction = dy > 0 ? Direction::up : Direction::down;
    }
    if (direction) moveDir.Raise(*direction);
}

void GetInput::ChangeTaskCounter(int change) { totalBgTask = std::max(0, totalBgTask + change); }

int GetInput::GetTaskCounter() { return totalBgTask; }

void GetInput::ResetVariablesValues() { totalBgTask = 0; }

void GetInput::PlaySwipeSound(Vec2 /*direction*/) {
    AudioSource* source = myAudioSource.get();
    if (!source) return;
    source->clip = swipe_Clip;
    source->pitch = engine().random().Range(0.5f, 3.0f);
    source->Play();
}

void GetInput::_UpdateAudio(int value) {
    if (AudioSource* source = myAudioSource.get()) source->volume = static_cast<float>(value);
}

}  // namespace ws
