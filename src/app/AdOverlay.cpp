/*
 * Draws whichever ad the simulated service says is showing and reports the player's part back to
 * it. Each frame OnUpdate compares the service's state with its own copy, opens or hides the
 * canvas on a difference, then advances the clock that decides the reward and the close button.
 * Create sets the service and builds the widgets before returning, since OnUpdate uses both
 * unchecked.
 */
#include "app/AdOverlay.h"

#include <cmath>
#include <string>

#include "content/Screens.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace ws::app {

using Shown = SimulatedAdService::Shown;

AdOverlay& AdOverlay::Create(Engine& engine, SimulatedAdService& service) {
    auto& object = engine.CreateObject("AdOverlay");
    engine.KeepAcrossScenes(object);
    auto& overlay = object.AddComponent<AdOverlay>();
    overlay.service_ = &service;
    overlay.Build();
    return overlay;
}

void AdOverlay::Build() {
    GameObject& root = gameObject();
    auto& canvas = engine().CreateObject("Canvas", &root);
    canvas.AddComponent<ModalCanvas>();
    auto& backdrop = canvas.AddComponent<Image>();
    backdrop.rect = {0, 0, kReferenceWidth, kReferenceHeight};
    backdrop.color = {0.10f, 0.08f, 0.20f, 1.0f};  // opaque: the board is hidden while the ad runs
    title_ = &content::MakeLabel(canvas, "Title", {27, 560, 360, 60}, "Advertisement", 36.0f);
    content::MakeLabel(canvas, "Body", {27, 440, 360, 60}, "A simulated ad: warpslide shows no real ones", 18.0f);
    countdown_ = &content::MakeLabel(canvas, "Countdown", {27, 340, 360, 48}, "", 26.0f);
    auto& close = content::MakeButton(canvas, "CloseBtn", {72, 180, 270, 56}, "Close");  // wide enough for "Close (no reward)"
    close.AddListener([this] { CloseClicked(); });
    close_ = &close;
    closeLabel_ = close.gameObject().Find("Label")->GetComponent<Text>();
    canvas_ = &canvas;
    // Only the child canvas is switched off; the object holding this component stays active, so
    // OnUpdate can notice the next ad.
    canvas.SetActive(false);
}

void AdOverlay::Open(Shown kind) {
    showing_ = kind;
    shownFor_ = 0.0;
    rewarded_ = false;
    title_->text = kind == Shown::Rewarded ? "Rewarded video" : "Advertisement";
    canvas_->SetActive(true);
}

void AdOverlay::OnUpdate() {
    const Shown now = service_->shown();
    if (now != showing_) {
        if (now == Shown::None) {
            showing_ = Shown::None;
            canvas_->SetActive(false);  // closed by the service itself (or a script)
            return;
        }
        Open(now);
    }
    if (showing_ == Shown::None) return;
    shownFor_ += engine().deltaTime();
    GameObject& closeObject = close_->gameObject();
    if (showing_ == Shown::Interstitial) {
        countdown_->text = "";
        closeObject.SetActive(shownFor_ >= kInterstitialCloseAfter);
        closeLabel_->text = "Close";
        return;
    }
    // The flag, cleared in Open, limits this to one reward per showing, however many frames
    // follow.
    if (!rewarded_ && shownFor_ >= kRewardCountdown) {
        rewarded_ = true;
        service_->EarnReward();
    }
    // Rounded up: 4.2 s in, the 0.8 s left reads 1. Zero is not displayed, because the flag is set
    // by then.
    const int left = static_cast<int>(std::ceil(kRewardCountdown - shownFor_));
    countdown_->text = rewarded_ ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
    closeLabel_->text = rewarded_ ? "Close" : "Close (no reward)";
    closeObject.SetActive(true);
}

// Resetting the state here, ahead of the next OnUpdate, lets a following ad of the same kind count
// as a change and start its clock at zero.
void AdOverlay::CloseClicked() {
    service_->CloseShownAds();
    showing_ = Shown::None;
    canvas_->SetActive(false);
}

}  // namespace ws::app
