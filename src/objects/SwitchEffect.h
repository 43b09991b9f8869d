// An object that follows one switch: takes its colour and runs its configured on and off actions.
#pragma once

#include "platform/ActionList.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace ws {

class SwitchToggle;

class SwitchEffect : public Component {
public:
    Ref<SwitchToggle> MySwitch;
    ActionList SwitchTurnOn;
    ActionList SwitchTurnOff;
    Ref<MeshRenderer> MyRenderer;

    void OnInvoke();
    void OffInvoke();

protected:
    void OnEnable() override;
};

}  // namespace ws
