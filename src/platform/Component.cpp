/*
 * Hands a component's flag changes and routines to the engine, reached through its object, so
 * object_ must be set first.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored before Refresh, so the engine already finds the new flag.
    enabled_ = enabled;
    engine().Refresh(*this);
}

bool Component::isActiveAndEnabled() const { return live_; }

void Component::StartRoutine(std::string_view name, Routine routine) { engine().StartRoutine(*this, name, std::move(routine)); }

void Component::StopRoutine(const std::string& name) { engine().StopRoutines(*this, &name); }

// Null instead of a name selects every routine.
void Component::StopAllRoutines() { engine().StopRoutines(*this, nullptr); }

}  // namespace ws
