// How a simulated ad looks in the window: a full-screen canvas of ordinary interface objects (a backdrop
// that hides the board, a title, a line of text, a countdown and a close button) drawn over everything
// and taking every touch and key while it is shown (a modal canvas). An interstitial offers its close
// button after 3 s. A rewarded video counts down 5 s, then grants its reward and offers close; closing
// it during the countdown grants nothing.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/headless/SimulatedAdService.h"

namespace ws {
class Button;
class GameObject;
class Text;
}  // namespace ws

namespace ws::app {

inline constexpr double kInterstitialCloseAfter = 3.0;
inline constexpr double kRewardCountdown = 5.0;

class AdOverlay : public Component {
public:
    // The overlay of this service, as a top-level object made now (after the game, so drawn over it).
    static AdOverlay& Create(Engine& engine, SimulatedAdService& service);

protected:
    void OnUpdate() override;

private:
    void Build();
    void Open(SimulatedAdService::Shown kind);
    void CloseClicked();

    SimulatedAdService* service_ = nullptr;  // owned by the engine, which outlives its scene
    SimulatedAdService::Shown showing_ = SimulatedAdService::Shown::None;
    double shownFor_ = 0.0;
    bool rewarded_ = false;
    Ref<GameObject> canvas_;
    Ref<Text> title_, countdown_, closeLabel_;
    Ref<Button> close_;
};

}  // namespace ws::app
