// Tweens: animate an object's position, one axis of it, rotation or scale over a duration or at a
// speed, with easing, delay, yoyo loops, sequences and callbacks.
//
// A tween starts playing in the first tween phase after it is made (see Engine.h): one made in a
// logic step's updates moves in that step; tweens made inside the tween phase (say in a completion
// callback) or after it join the next one. Each tween phase adds the step's duration to a playing tween's elapsed time; the tween ends in the phase
// where that reaches delay + duration * loops, with the end value applied exactly. A tween reads its
// start value (and, speed-based, works out its duration) when its delay is over; a start value given
// with From() is applied at once instead. Completion callbacks run inside the tween phase of the
// frame in which the tween ends, after the tween already counts as not playing. Kill and Complete
// run no callbacks at all. A tween whose object is gone dies silently, and so does a sequence
// holding one.
//
// A tween placed in a sequence plays only as part of it: control the sequence, not the tween.
// Sequence callbacks run when the timeline passes their time going forward.
//
// A looks-only tween (a star's turn: looping forever, read by no game code) is not stepped. Its
// elapsed time is the tween phases' since it joined, and the engine shows it on its object when a
// frame is drawn, as of the last tween phase; headless, its object keeps its start value. Paused,
// killed or completed, it shows where the last tween phase left it, as a stepped tween would.
//
//   engine.tweens().Move(unit, target, 8.0f).SetSpeedBased().SetEase(Ease::Linear).OnComplete([] { ... });
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/InlineFunction.h"
#include "platform/Ref.h"

namespace ws {

class Engine;
class GameObject;

enum class Ease { Default, Linear, OutBack, InBack, OutQuad, InQuad, InOutQuad };
float Evaluate(Ease ease, float t);  // t in [0, 1]; Default is OutQuad

enum class LoopType { Restart, Yoyo };
enum class RotateMode { Shortest, Literal };  // Literal: Euler target taken as is, 360 is a full turn
enum class Axis { X, Y, Z };

enum class TweenProperty { Position, LocalPosition, PositionAxis, LocalPositionAxis, Rotation, Scale };

class Tweens;
struct TweenState;

// A tween's callbacks are kept inside it, so making one while a level plays allocates nothing.
using TweenCallback = InlineFunction<void()>;

// A handle to a tween or a sequence; cheap to copy, safe after the tween is gone.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& SetSpeedBased(bool speedBased = true);  // the duration given is a speed in units per second
    Tween& SetRelative(bool relative = true);      // the target is an offset from the start value
    Tween& From(Vec3 startValue);                  // start here, applied at once
    Tween& From(float startValue);                 // for one-axis tweens
    Tween& OnComplete(TweenCallback fn);  // replaces an earlier one
    Tween& SetLooksOnly(bool looksOnly = true);  // before it plays; for a tween looping forever alone

    // Sequences: tweens and callbacks placed on one timeline.
    Tween& Append(Tween tween);                      // after everything placed so far
    Tween& Join(Tween tween);                        // at the start of the last appended item
    Tween& Insert(float atSeconds, Tween tween);
    Tween& AppendInterval(float seconds);            // an empty stretch at the end
    Tween& AppendCallback(TweenCallback fn);
    Tween& InsertCallback(float atSeconds, TweenCallback fn);

    void Play();
    void Pause();
    void Restart();  // from its beginning, delay included
    void Rewind();   // back to its start state, paused
    void Kill(bool complete = false);  // complete: jump to the end first, without callbacks
    void Complete();                   // jump to the end at once; completion callbacks do not run

    bool IsActive() const;   // not killed and not completed
    bool IsPlaying() const;  // active and not paused
    float Duration() const;  // one loop, without the delay; speed-based tweens know it once started
    float Elapsed() const;

    explicit operator bool() const { return IsActive(); }

private:
    friend class Tweens;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
    std::shared_ptr<TweenState> state_;
};

class Tweens {
public:
    Tweens();
    ~Tweens();

    Tween Move(GameObject& target, Vec3 to, float duration);
    Tween MoveLocal(GameObject& target, Vec3 to, float duration);
    Tween MoveAxis(GameObject& target, Axis axis, float to, float duration);
    Tween MoveLocalAxis(GameObject& target, Axis axis, float to, float duration);
    Tween Rotate(GameObject& target, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
    Tween Scale(GameObject& target, Vec3 to, float duration);
    Tween Scale(GameObject& target, float to, float duration) { return Scale(target, Vec3(to), duration); }
    Tween Sequence();

    // Every tween whose target is the object (sequences too, when one of their tweens targets it).
    int Kill(const GameObject& target, bool complete = false);
    int Complete(const GameObject& target);
    bool IsTweening(const GameObject& target) const;  // has a playing tween
    int PlayingCount() const;

    // Engine: advance every playing tween by the frame's duration and run finished callbacks.
    void Advance(float dt);
    // Engine, before a frame is drawn: every looks-only tween shows its value as of the last Advance.
    void ShowLooks();
    // Engine: objects were removed in this step; tweens on them die in the next Advance. Objects go
    // only so, so in a step after none went, every tween's target is still there.
    void ObjectsGone() { objectsGone_ = true; }
    void KillAll();

private:
    void TidyLooks();  // lets go of the looks-only that ended or whose object is gone

    std::shared_ptr<TweenState> NewState(GameObject& target, TweenProperty property, Vec3 goal, float duration);
    Tween Add(std::shared_ptr<TweenState> s);

    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> fresh_;  // made since the last Advance; join the next
    std::vector<std::shared_ptr<TweenState>> killed_;  // killed while Advance walks: kept until it ends
    std::vector<std::shared_ptr<TweenState>> looks_;   // the looks-only, not stepped
    static constexpr std::size_t kLooksTidyAt = 64;
    std::size_t looksTidyAt_ = kLooksTidyAt;
    double clock_ = 0.0;  // the sum of every Advance's duration
    bool objectsGone_ = false;
    bool advancing_ = false;
};

// An animation set up with the scene: on which object, what it animates, how long, easing and loops.
// It plays on its own from its first frame (if autoPlay), and offers restart, rewind and pause; every
// play starts from the value the object had when the animation was first made.
class TweenAnimation : public Component {
public:
    TweenProperty property = TweenProperty::Scale;
    Axis axis = Axis::Y;  // one-axis moves take this component of `to`
    RotateMode rotateMode = RotateMode::Shortest;
    Vec3 to{1.0f};
    bool relative = false;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::Default;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool looksOnly = false;  // shown only when a frame is drawn (see Tween::SetLooksOnly)
    Ref<GameObject> target;  // none: this component's own object

    void Restart();
    void Rewind();
    void Pause();
    void Play();
    bool IsPlaying() const;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    Tween Make();  // plays from the start value read the first time
    Tween tween_;
    Vec3 startValue_{0.0f};
    bool captured_ = false;
};

}  // namespace ws
