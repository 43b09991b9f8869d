// A floor switch: every entry is an on event and every exit an off event, with the switch's colour.
#pragma once

#include "core/Channel.h"
#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace ws {

class GameObject;

class SwitchToggle : public Component {
public:
    Channel<void()> SwitchOn;
    Channel<void()> SwitchOff;
    Color MyColor{1, 1, 1, 1};
    Ref<MeshRenderer> myMeshRenderer;  // its second material shows the colour

    Color GetSwitchColor() const { return MyColor; }

protected:
    void OnEnable() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
};

}  // namespace ws
