/*
 * Polls the teleporter on each update and repaints lights and ring from its current charges,
 * keeping no copy of them.
 */
#include "objects/ChargeLights.h"

#include <cmath>

#include "objects/Teleporter.h"
#include "platform/Engine.h"

namespace ws {

namespace {
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }
}  // namespace

void ChargeLights::OnUpdate() {
    const Teleporter* t = teleporter.get();
    if (!t) return;
    // With two charges, lights 0 and 1 are lit; an unset light still uses up its index.
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (MeshRenderer* light = lights[i].get()) light->SetColor(0, static_cast<int>(i) < t->currentCharges ? lightOn : lightOff);
    if (MeshRenderer* r = ring.get()) {
        const bool charged = t->canTeleport;
        // Stays within 0.5 to 1, so a charged ring never fades fully back to ringColor.
        const float pulse = 0.75f + 0.25f * static_cast<float>(std::sin(engine().time() * 4.0));
        r->SetColor(0, charged ? Mix(ringColor, glowColor, pulse) : ringColor);
    }
}

}  // namespace ws
