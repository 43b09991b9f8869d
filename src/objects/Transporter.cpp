// A transporter pad: a unit entering it jumps to the end point's cell when that cell is free, shrinks to
// nothing and grows back there, and is not sent back until it has left the end point.
#include "objects/Transporter.h"

#include <optional>

#include "audio/PlayAudioEffect.h"
#include "flow/LevelInfo.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

namespace ws {

void Transporter::OnEnable() {
    MeshRenderer* renderer = myMeshRenderer.get();
    if (!renderer) return;
    // Both pads of a pair show one colour, so the player can tell which pads belong together.
    const Transporter* end = EndPoint.get();
    renderer->SetColor(0, TakeMyColor || !end ? MyColor : end->MyColor);
}

void Transporter::OnStart() {
    const Transporter* end = EndPoint.get();
    if (!end || end == this) engine().log().Error("Please Check end point OF Transporter");
    if (end) endPos = end->gameObject().position();
    if (!myMeshRenderer)
        engine().log().Warning("Transporter on " + gameObject().Path() +
                               ": myMeshRenderer is not set, it shows no colour");
}

void Transporter::OnTriggerEnter(GameObject& other) { CheckIfTransport(other); }

// The unit's box keeps its full size while it grows back from the jump, so its exit is final: from now
// on this pad may send it again.
void Transporter::OnTriggerExit(GameObject& other) {
    if (comeByTransport == &other) comeByTransport.Reset();
}

void Transporter::CheckIfTransport(GameObject& other) {
    Transporter* end = EndPoint.get();
    if (!end || end == this) return;  // reported at start-up; such a pad sends nothing anywhere
    if (comeByTransport == &other) return;  // it has just arrived here
    if (LevelInfo::GetValueAt.Ask(endPos) != std::optional<int>(CellEmpty)) return;
    // A cell another unit is stepping into reads free until that step ends, but it is taken: the unit
    // sent there would share it with the one arriving. Such an end point is as good as occupied, unless
    // the end point's own pad sends the arriving unit on (two units swapping through a pair of pads).
    if (GameObject* coming = LevelInfo::UnitEntering.Ask(endPos).value_or(nullptr))
        if (coming != &other && !end->WouldSendOn(*coming)) return;

    // The step the unit was on will never arrive, so its count is released here.
    GetInput::TaskRunning.Raise(-1);
    Tweens& tweens = engine().tweens();
    tweens.Kill(other);
    // The tween dies with the unit, so its callback may hold the unit itself (and allocates nothing).
    tweens.Scale(other, 0.0f, 0.0f).OnComplete([o = &other] {
        if (PlayAudioEffect* audio = PlayAudioEffect::instance.get()) audio->PlayUnitWormHoleSound();
        o->engine().tweens().Scale(*o, 1.0f, 0.15f);
    });

    LevelInfo::SetValueAt.Raise(endPos, CellUnit);
    LevelInfo::SetPieceAt.Raise(endPos, &other);
    end->TransportedToMe(other);

    // A unit already recorded on this pad (placed here, or arrived before the pad saw it) leaves it.
    const Vec3 here = gameObject().position();
    if (LevelInfo::GetPieceAt.Ask(here) == std::optional<GameObject*>(&other)) {
        LevelInfo::SetValueAt.Raise(here, CellEmpty);
        LevelInfo::SetPieceAt.Raise(here, nullptr);
    }
}

bool Transporter::WouldSendOn(const GameObject& unit) const {
    const Transporter* end = EndPoint.get();
    if (!end || end == this || comeByTransport == &unit) return false;
    return LevelInfo::GetValueAt.Ask(endPos) == std::optional<int>(CellEmpty);
}

void Transporter::TransportedToMe(GameObject& unit) {
    comeByTransport = &unit;  // it is put on this pad; the next trigger pass sees it there
    unit.SetPosition(gameObject().position(), Motion::Jump);
}

}  // namespace ws
