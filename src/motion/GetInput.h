// Player input: swipes and the W, A, S, D keys become directions, X asks for a restart, and the task
// counter of running unit steps holds every input back until the board is at rest.
#pragma once

#include <cstdint>

#include "core/Channel.h"
#include "core/Types.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace ws {

class GetInput : public Component {
public:
    static inline ClassChannel<void(Vec2)> moveDir;
    static inline ClassChannel<void()> ResetLevel;
    static inline ClassChannel<void(int)> TaskRunning;
    static inline ClassChannel<int()> GetTaskRunningValue;
    static inline ClassChannel<void()> _ResetVariablesValues;
    // True while a page or popup covers the board (answered by the screens); moves then reach nothing.
    static inline ClassChannel<bool()> IsBoardCovered;

    int32_t totalBgTask = 0;
    float swipeThreshold = 50.0f;  // pixels along the main axis
    float timeThreshold = 0.3f;    // seconds
    Vec2 fingerUp{0.0f};           // where the current touch started
    Vec2 fingerDown{0.0f};         // where it is now, or where it ended
    double fingerDownTime = 0.0;   // wall clock
    double fingerUpTime = 0.0;
    AudioClipPtr swipe_Clip;
    Ref<AudioSource> myAudioSource;

    void HandleTouchInput();
    void CheckSwipe();
    void ChangeTaskCounter(int change);
    int GetTaskCounter();
    void ResetVariablesValues();
    void PlaySwipeSound(Vec2 direction);
    void _UpdateAudio(int value);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void BoardLoaded();
    // Whether this frame's moves would land on a board that came this frame (a button loaded it
    // before the input step) or between the last input step and this one (a click between frames).
    bool BoardIsNew() const;

    uint64_t boardFrame_ = 0;     // frame in which the last board came
    bool boardAfterInput_ = false;  // it came after that frame's input step
    uint64_t inputFrame_ = 0;     // frame of the last input step
    bool restarting_ = false;     // X is reloading the level from inside the input step
};

}  // namespace ws
