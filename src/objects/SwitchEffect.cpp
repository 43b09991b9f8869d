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
    Listen<&SwitchEffect::OnInvoke>(sw->SwitchOn);
    Listen<&SwitchEffect::OffInvoke>(sw->SwitchOff);
    if (MeshRenderer* renderer = MyRenderer.get()) renderer->SetColor(0, sw->MyColor);
}

void SwitchEffect::OnInvoke() { SwitchTurnOn.Invoke(); }

void SwitchEffect::OffInvoke() { SwitchTurnOff.Invoke(); }

}  // namespace ws
