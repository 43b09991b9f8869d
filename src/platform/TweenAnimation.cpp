// The authored tween animation: a tween described on a component, replayed from the same start value.
#include "platform/Tween.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

Tween TweenAnimation::Make() {
    GameObject& o = target ? *target : gameObject();
    const int i = static_cast<int>(axis);
    // Read once and kept: if the object stood at 2 when first made and a play left it at 5, the
    // next play still starts from 2.
    if (!captured_) {
        switch (property) {
            case TweenProperty::Position:
            case TweenProperty::PositionAxis: startValue_ = o.position(); break;
            case TweenProperty::LocalPosition:
            case TweenProperty::LocalPositionAxis: startValue_ = o.localPosition(); break;
            case TweenProperty::Rotation: startValue_ = o.eulerAngles(); break;
            case TweenProperty::Scale: startValue_ = o.localScale(); break;
        }
        captured_ = true;
    }
    Tweens& tweens = engine().tweens();
    Tween t;
    switch (property) {
        case TweenProperty::Position: t = tweens.Move(o, to, duration); break;
        case TweenProperty::LocalPosition: t = tweens.MoveLocal(o, to, duration); break;
        case TweenProperty::PositionAxis: t = tweens.MoveAxis(o, axis, to[i], duration); break;
        case TweenProperty::LocalPositionAxis: t = tweens.MoveLocalAxis(o, axis, to[i], duration); break;
        case TweenProperty::Rotation: t = tweens.Rotate(o, to, duration, rotateMode); break;
        case TweenProperty::Scale: t = tweens.Scale(o, to, duration); break;
    }
    // From() puts the object at its start value at once, even when a delay follows. With relative
    // set, `to` is an offset from that value: start 2 and `to` 3 end at 5.
    t.From(startValue_).SetRelative(relative).SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetLooksOnly(looksOnly);
    return t;
}

void TweenAnimation::Restart() {
    // Without this the old tween would keep driving the object alongside the new one.
    tween_.Kill();
    tween_ = Make();
}

void TweenAnimation::Rewind() {
    tween_.Kill();
    tween_ = Make();
    // Making the tween has already put the object back at its start, so pausing holds it there
    // until Play().
    tween_.Pause();
}

void TweenAnimation::Pause() { tween_.Pause(); }

void TweenAnimation::Play() {
    // A paused tween is still active and resumes where it stopped; one that ended or was killed is
    // made anew.
    if (tween_.IsActive())
        tween_.Play();
    else
        tween_ = Make();
}

bool TweenAnimation::IsPlaying() const { return tween_.IsPlaying(); }

void TweenAnimation::OnStart() {
    // A tween already made by an earlier Restart() or Rewind() is left alone, even paused.
    if (autoPlay && !tween_.IsActive()) tween_ = Make();
}

// The target may be another object that outlives this component.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

}  // namespace ws
