// Events pushed into SDL's queue as if the devices had sent them, so a script drives the window through
// the same path as a player: the input backend cannot tell them apart.
#pragma once

#include "core/Types.h"
#include "platform/Input.h"

namespace ws {

class SdlDisplay;

void PushKey(Key key, bool down);
// The left mouse button, at a point of the reference frame mapped into the window.
void PushMouseButton(const SdlDisplay& display, Vec2 reference, bool down);
void PushMouseMotion(const SdlDisplay& display, Vec2 reference);
// A touch of another finger than the mouse's, at a point of the reference frame.
enum class FingerPhase { Down, Motion, Up };
void PushFinger(const SdlDisplay& display, int finger, Vec2 reference, FingerPhase phase);
void PushQuit();

}  // namespace ws
