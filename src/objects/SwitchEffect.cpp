// Follows one switch: takes its colour and runs the configured on and off actions when it turns.
#include "objects/SwitchEffect.h"

#include "objects/SwitchToggle.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void SwitchEffect::OnEnable() {
    SwitchToggle* sw = MySwitch.get();
    if (!sw) {
        engine().log().Error("SwitchEffect on " + gameObject().Path() + ": MySwitch is not set, it follows no switch");
        return;
    }
    sw->SwitchOn.Add<&SwitchEffect::OnInvoke>(this);
    sw->SwitchOff.Add<&SwitchEffect::OffInvoke>(this);
    registeredOn_ = sw;
    if (MeshRenderer* renderer = MyRenderer.get()) renderer->SetColor(0, sw->MyColor);
}

void SwitchEffect::OnDisable() {
    // Removed from the switch we joined, even if MySwitch was changed since.
    if (SwitchToggle* sw = registeredOn_.get()) {
        sw->SwitchOn.Remove<&SwitchEffect::OnInvoke>(this);
        sw->SwitchOff.Remove<&SwitchEffect::OffInvoke>(this);
    }
    registeredOn_.Reset();
}

void SwitchEffect::OnInvoke() { SwitchTurnOn.Invoke(); }

void SwitchEffect::OffInvoke() { SwitchTurnOff.Invoke(); }

}  // namespace ws
