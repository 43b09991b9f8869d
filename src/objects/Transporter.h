// A transporter pad: a unit that slides onto it reappears on its end point when that cell is free.
#pragma once

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace ws {

class GameObject;

class Transporter : public Component {
public:
    Ref<Transporter> EndPoint;
    Vec3 endPos{0.0f};
    Ref<GameObject> comeByTransport;
    bool TakeMyColor = false;
    Color MyColor{1, 1, 1, 1};
    Ref<MeshRenderer> myMeshRenderer;

    void CheckIfTransport(GameObject& other);
    void TransportedToMe(GameObject& unit);
    bool WouldSendOn(const GameObject& unit) const;  // a unit entering this pad now would be sent to its end point
    Color GetTransporterColor() const { return MyColor; }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
};

}  // namespace ws
