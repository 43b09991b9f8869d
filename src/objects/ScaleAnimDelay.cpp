// A board piece's entry: it waits by where it stands, then rises from below the floor while growing.
#include "objects/ScaleAnimDelay.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

namespace ws {

void scaleAnimDelay::OnStart() {
    GameObject& piece = gameObject();
    const Vec3 p = piece.position();
    // The wave runs diagonally from the corner where x + z is smallest; pieces before it start at once.
    const float delay = std::max(0.0f, speed * (p.x + p.z));
    Tweens& tweens = engine().tweens();
    Tween grow = tweens.Scale(piece, 1.0f, 1.0f).From(0.0f).SetEase(Ease::Linear).SetDelay(delay);
    Tween rise = tweens.MoveAxis(piece, Axis::Y, 0.0f, 1.0f).From(-4.0f).SetEase(Ease::Linear).SetDelay(delay);
    tweens.Sequence().Insert(0.0f, grow).Insert(0.0f, rise).Play();
}

}  // namespace ws
