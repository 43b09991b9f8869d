// Paces interstitials by a count of tries, switches the rewarded-video popup between its watch, loading
// and error groups, and turns a watched video into a level skip.
#include "ads/AdManager.h"

#include "ads/GoogleMobileAdController.h"
#include "platform/GameObject.h"
#include "ui/ButtonClickHandler.h"

namespace ws {

namespace {
constexpr const char* kWaitRoutine = "LoadAdAtWaitInterval";

void Show(const Ref<GameObject>& group, bool show) {
    if (GameObject* g = group.get()) g->SetActive(show);
}
}  // namespace

void AdManager::OnCreate() { instance.Claim(*this); }  // a second copy removes itself

void AdManager::SetBtnGroup(btn value) {
    Show(showVideoBtn, false);
    Show(showLoadingBtn, false);
    Show(showErrorBtn, false);
    switch (value) {
        case btn::videoBtn: Show(showVideoBtn, true); break;
        case btn::loadingBtn: Show(showLoadingBtn, true); break;
        case btn::errorBtn: Show(showErrorBtn, true); break;
    }
}

void AdManager::DecidePopupBtn() {
    GoogleMobileAdController* ads = GoogleMobileAdController::Instance();
    SetBtnGroup(ads && ads->HasRewardVideoAD() ? btn::videoBtn : btn::errorBtn);
}

void AdManager::TryAgainForAd() {
    SetBtnGroup(btn::loadingBtn);
    StopRoutine(kWaitRoutine);
    StartRoutine(kWaitRoutine, LoadAdAtWaitInterval());
}

// Only looks: the controller's own poll is what loads videos.
Routine AdManager::LoadAdAtWaitInterval() {
    timer = 0.0f;
    while (true) {
        if (!(timer < maxWaitTime)) {
            SetBtnGroup(btn::errorBtn);
            co_return;
        }
        if (GoogleMobileAdController* ads = GoogleMobileAdController::Instance(); ads && ads->HasRewardVideoAD()) {
            SetBtnGroup(btn::videoBtn);
            co_return;
        }
        co_await Wait(waitInterval);
        timer += 1.0f;  // counts passes, whatever the interval
    }
}

void AdManager::ShowVideo() {
    GoogleMobileAdController* ads = GoogleMobileAdController::Instance();
    if (!ads || !ads->HasRewardVideoAD()) return;
    // The callback may come after this manager is gone (a scene change while the video plays).
    ads->ShowRewardBasedVideo([self = Ref<AdManager>(this)](bool isVideoComplete) {
        if (!isVideoComplete) return;
        if (AdManager* manager = self.get()) manager->UserRewardEarned();
    });
}

void AdManager::UserRewardEarned() {
    // The skip's own load counts a try; keeping the count below the threshold means no interstitial
    // follows directly on a rewarded video.
    if (currentTotalTry >= maxTryAfterAdShow - 1) currentTotalTry = maxTryAfterAdShow - 2;
    if (ButtonClickHandler* buttons = ButtonClickHandler::instance.get()) buttons->WatchVideoAdBtnClicked();
}

void AdManager::UsedTry() { ++currentTotalTry; }

void AdManager::UsedTryNextLevelClick() {
    ++currentTotalTry;
    CheckForInterstitialAD();
}

void AdManager::CheckForInterstitialAD() {
    if (currentTotalTry < maxTryAfterAdShow) return;
    GoogleMobileAdController* ads = GoogleMobileAdController::Instance();
    if (!ads || !ads->HasInterstitialAD()) return;  // the count stays: the next try checks again
    currentTotalTry = 0;
    ads->ShowInterstitial();
}

}  // namespace ws
