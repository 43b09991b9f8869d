// The level's exit: counts the batteries of its group, takes their charges, and once charged lifts the
// player's unit away, in whichever order the unit and the last charge arrive, then finishes the level.
#include "objects/Teleporter.h"

#include <string>

#include "audio/PlayAudioEffect.h"
#include "flow/LevelLoader.h"
#include "motion/UnitMover.h"
#include "objects/EffectSound.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

namespace {
// The level is done only if the lifted unit is still there: a board restarted or left mid-lift, even
// in the frame it goes, is not.
void FinishLift(Log& log, const Ref<GameObject>& unit) {
    if (!unit || unit->destroyPending()) {
        log.Info("Cancled ");
        return;
    }
    LevelLoader::completedThisLevel.Raise();
}
}  // namespace

void Teleporter::OnEnable() {
    Listen<&Teleporter::BatteryColleted>(GainCharge);
    Listen<&Teleporter::MyLocation>(TeleportLocation);
}

void Teleporter::OnStart() {
    CountRequiredCharges();
    myAudioSource = gameObject().GetComponent<AudioSource>();
}

void Teleporter::CountRequiredCharges() {
    // The teleporter and its batteries are the children of one tile map.
    const TileMap* map = gameObject().GetComponentInParent<TileMap>();
    if (!map) {
        engine().log().Error("Teleporter on " + gameObject().Path() +
                             ": no TileMap on it or above it, so its batteries cannot be counted; it needs " +
                             std::to_string(requiredCharges) + " charge");
        return;
    }
    requiredCharges = static_cast<int32_t>(map->gameObject().childCount()) - 1;
    if (requiredCharges <= 0)
        engine().log().Error("Teleporter without batterys , found " + std::to_string(requiredCharges));
}

Vec3 Teleporter::MyLocation() { return gameObject().position(); }

void Teleporter::BatteryColleted() {
    ++currentCharges;
    if (currentCharges < requiredCharges) return;
    canTeleport = true;
    if (ParticleEffect* effect = TeleporterActivePS.get()) effect->Play();
    if (PlayerStillStandsOn()) {
        TeleportAudio();
        MoveUnitInAir();
    }
}

// The trigger pass tells of the player's exit only at its next run, but a pad's jump moves the unit away
// at once and a rising wall kills it at once: in the same pass, neither may be lifted.
bool Teleporter::PlayerStillStandsOn() {
    const GameObject* unit = PlayerUnit.get();
    if (isPlayerStandingOn && (!unit || !unit->activeInHierarchy() || unit->jumpCount() != jumpsAtEntry_))
        isPlayerStandingOn = false;
    return isPlayerStandingOn;
}

void Teleporter::TeleportAudio() {
    if (!EffectSoundOn()) return;
    if (AudioSource* source = myAudioSource.get()) {
        source->clip = winTeleportClip;
        source->Play();
    }
}

void Teleporter::MoveUnitInAir() {
    GameObject* unit = PlayerUnit.get();
    if (!unit || !unit->activeInHierarchy()) return;  // a dead unit is never lifted
    Tweens& tweens = engine().tweens();
    // The unit leaves the board's play, stepping or at rest: its step ends where it is (its count
    // stays until the next level load), and it takes no more.
    if (UnitMover* mover = unit->GetComponent<UnitMover>()) mover->LeaveBoard();
    tweens.Kill(*unit);
    finishCall_.Kill();
    if (PlayAudioEffect* audio = PlayAudioEffect::instance.get()) audio->PlayPlayerOnTeleporterAnimationAudio();

    tweens.Sequence()
        .Insert(0.0f, tweens.Move(*unit, MyLocation(), 0.2f))
        .Insert(0.0f, tweens.MoveAxis(*unit, Axis::Y, 5.0f, 1.5f).SetEase(Ease::OutBack))
        .Insert(0.0f, tweens.Rotate(*unit, {0.0f, 360.0f, 0.0f}, 1.0f, RotateMode::Literal).SetEase(Ease::Linear))
        .Insert(1.5f, tweens.Scale(*unit, 0.0f, 0.3f).SetEase(Ease::InBack))
        .Insert(1.8f, tweens.Rotate(*unit, {0.0f, 1.0f, 0.0f}, 1.0f));

    // A sequence dies with its unit, so the closing call runs beside it: a board destroyed mid-lift
    // must still be reported rather than silently forgotten.
    const Ref<Teleporter> self(this);
    const Ref<GameObject> lifted(unit);
    Log* log = &engine().log();
    finishCall_ = tweens.Sequence().InsertCallback(2.8f, [self, lifted, log] {
        if (Teleporter* teleporter = self.get())
            teleporter->FinishLevel();
        else
            FinishLift(*log, lifted);
    });
}

void Teleporter::FinishLevel() { FinishLift(engine().log(), PlayerUnit); }

void Teleporter::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag(playerTag)) return;
    PlayerUnit = &other;
    isPlayerStandingOn = true;
    jumpsAtEntry_ = other.jumpCount();
    if (canTeleport) {
        TeleportAudio();
        MoveUnitInAir();
    }
}

void Teleporter::OnTriggerExit(GameObject& other) {
    if (other.CompareTag(playerTag)) isPlayerStandingOn = false;
}

}  // namespace ws
