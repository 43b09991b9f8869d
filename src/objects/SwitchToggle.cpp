// A floor switch: each entry plays the switch sound and announces on, each exit announces off.
#include "objects/SwitchToggle.h"

#include "audio/PlayAudioEffect.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void SwitchToggle::OnEnable() {
    MeshRenderer* renderer = myMeshRenderer.get();
    if (!renderer || renderer->materials.size() < 2) {
        engine().log().Error("SwitchToggle on " + gameObject().Path() +
                             ": myMeshRenderer needs a second material to show the switch colour");
        return;
    }
    renderer->SetColor(1, MyColor);
}

void SwitchToggle::OnTriggerEnter(GameObject& /*other*/) {
    if (PlayAudioEffect* audio = PlayAudioEffect::instance.get()) audio->PlaySwitchOnClip();
    SwitchOn.Raise();
}

void SwitchToggle::OnTriggerExit(GameObject& /*other*/) { SwitchOff.Raise(); }

}  // namespace ws
