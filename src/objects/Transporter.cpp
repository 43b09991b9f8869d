// A transporter pad: a unit entering it jumps to the end point's cell when that cell is free, shrinks to
// nothing and grows back there, and is not sent back until it has left the end point.
#include "objects/Transporter.h"

#include <cmath>
#include <optional>

#include <glm/common.hpp>

#include "audio/PlayAudioEffect.h"
#include "flow/LevelInfo.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Trigger.h"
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

void Transporter::OnTriggerEnter(GameObject& other) {
    if (comeByTransport == &other) heldInside_ = true;
    CheckIfTransport(other);
}

void Transporter::OnTriggerExit(GameObject& other) {
    if (comeByTransport != &other) return;
    heldInside_ = false;
    ReleaseIfLeft();
}

void Transporter::OnUpdate() {
    const GameObject* unit = comeByTransport.get();
    if (unit && (!heldInside_ || OutOfReach(*unit))) ReleaseIfLeft();
}

// The held unit has left once it is outside this pad at its full size. While it grows back from the
// jump its box is smaller: it can slip out of the pad and, still growing, come back in during the same
// step; so an exit is final once the unit has grown back, or once it stands where even its full-size box
// would be clear of the pad (on a small board a step can end, and the next begin, before the grow-back).
void Transporter::ReleaseIfLeft() {
    const GameObject* unit = comeByTransport.get();
    if (!unit || unit->localScale() == Vec3(1.0f) || OutOfReach(*unit)) {
        comeByTransport.Reset();
        heldInside_ = false;
    }
}

bool Transporter::OutOfReach(const GameObject& unit) const {
    const BoxCollider* pad = gameObject().GetComponent<BoxCollider>();
    const BoxCollider* box = unit.GetComponent<BoxCollider>();
    if (!pad || !box) return false;
    const Vec3 scale = unit.parent() ? unit.parent()->lossyScale() : Vec3(1.0f);
    const Vec3 reach = pad->WorldHalfExtents() + glm::abs(box->size * scale) * 0.5f;
    const Vec3 offset = unit.position() + box->center * scale - gameObject().position() - pad->center * gameObject().lossyScale();
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(offset[i]) < reach[i])) return true;
    return false;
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
    comeByTransport = &unit;
    heldInside_ = true;  // it is put on this pad; the next trigger pass sees it there
    unit.SetPosition(gameObject().position(), Motion::Jump);
}

}  // namespace ws
