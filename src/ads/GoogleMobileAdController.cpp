// Keeps a rewarded video and an interstitial loaded by a 5-second poll and turns the service's events,
// which may come from the service's own thread, into flags and log lines read on the frame loop.
#include "ads/GoogleMobileAdController.h"

#include <charconv>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

namespace {
constexpr float kPollSeconds = 5.0f;

// The service may outlive the controller, so its handlers reach the controller only while it exists:
// each holds the controller's number, found here (a number fits inside the handler, so the
// interstitial the poll makes every 5 seconds costs no allocation for its handlers).
struct LiveController {
    uint64_t number;
    std::weak_ptr<Component> controller;
};
std::mutex gLiveMutex;
uint64_t gNextNumber = 1;  // under the lock
// Never destroyed: a service's thread may still ask after the program's end.
std::vector<LiveController>& LiveControllers() {
    static auto* live = new std::vector<LiveController>;
    return *live;
}

uint64_t Register(const std::weak_ptr<Component>& controller) {
    std::lock_guard lock(gLiveMutex);
    LiveControllers().push_back({gNextNumber, controller});
    return gNextNumber++;
}

void Unregister(uint64_t number) {
    std::lock_guard lock(gLiveMutex);
    std::erase_if(LiveControllers(), [number](const LiveController& c) { return c.number == number; });
}

std::shared_ptr<GoogleMobileAdController> Lock(uint64_t number) {
    std::lock_guard lock(gLiveMutex);
    for (const LiveController& c : LiveControllers())
        if (c.number == number) return std::static_pointer_cast<GoogleMobileAdController>(c.controller.lock());
    return nullptr;
}

std::string ToText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

GoogleMobileAdController* GoogleMobileAdController::Instance() {
    if (GoogleMobileAdController* current = _instance.get()) return current;
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    auto& controller = engine->CreateObject("GoogleMobileAdController").AddComponent<GoogleMobileAdController>();
    // Made while a template is being built, it is not created yet; it claims the slot itself once it is.
    if (!_instance.get()) _instance.Set(&controller);
    return &controller;
}

void GoogleMobileAdController::OnCreate() {
    frameThread_ = std::this_thread::get_id();
    if (!_instance.Claim(*this)) return;
    engine().KeepAcrossScenes(gameObject());
}

void GoogleMobileAdController::OnStart() {
    if (_instance.get() != this) return;  // a second copy, on its way out
    AdService& ads = engine().ads();
    ads.Initialize([] {});
    rewardBasedVideo = ads.CreateRewarded(AdRewardIdAndroid);
    request_ = CreateAdRequest();
    if (number_ == 0) number_ = Register(weak_from_this());
    const uint64_t number = number_;
    rewardBasedVideo->OnAdLoaded.Add([number] {
        if (auto c = Lock(number)) c->HandleRewardBasedVideoLoaded();
    });
    rewardBasedVideo->OnAdFailedToLoad.Add([number](const AdError& error) {
        if (auto c = Lock(number)) c->HandleRewardBasedVideoFailedToLoad(&error);
    });
    rewardBasedVideo->OnAdOpening.Add([number] {
        if (auto c = Lock(number)) c->HandleRewardBasedVideoOpened();
    });
    rewardBasedVideo->OnUserEarnedReward.Add([number](const AdReward& reward) {
        if (auto c = Lock(number)) c->HandleRewardBasedVideoRewarded(reward);
    });
    rewardBasedVideo->OnAdClosed.Add([number] {
        if (auto c = Lock(number)) c->HandleRewardBasedVideoClosed();
    });
}

void GoogleMobileAdController::OnUpdate() {
    FlushLog();
    if (_instance.get() != this) return;
    timer += engine().deltaTime();
    if (timer >= kPollSeconds) {
        timer = 0.0f;
        // A video on screen reports not loaded; loading it again would cut it short.
        if ((!rewardBasedVideo || !rewardBasedVideo->IsLoaded()) && !isRewardVideoPlaying) RequestRewardBasedVideo();
        if ((!interstitial || !interstitial->IsLoaded()) && !isInterstitialShowing) RequestInterstitial();
    }
    if (callbackRewarVideoComplete.exchange(false)) {
        FlushLog();  // the close may have been handed over after this frame's first flush; its line comes first
        if (OnDidCloseRewardVideoSuccess.IsSet()) OnDidCloseRewardVideoSuccess.Invoke(isRewardVideoComplete.load());
    }
}

void GoogleMobileAdController::OnDestroy() {
    FlushLog();
    if (number_ != 0) Unregister(number_);
}

bool GoogleMobileAdController::HasRewardVideoAD() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

bool GoogleMobileAdController::HasInterstitialAD() { return interstitial && interstitial->IsLoaded(); }

void GoogleMobileAdController::ShowInterstitial() {
    if (!HasInterstitialAD()) {
        WriteLog("Interstitial is not ready yet");
        return;
    }
    isInterstitialShowing = true;
    interstitial->Show();
}

void GoogleMobileAdController::ShowRewardBasedVideo(GoogleMobileAdControllerDelegate callBack) {
    if (!HasRewardVideoAD()) {
        WriteLog("Reward based video ad is not ready yet");
        return;
    }
    isRewardVideoComplete = false;
    callbackRewarVideoComplete = false;
    OnDidCloseRewardVideoSuccess.Set(std::move(callBack));
    rewardBasedVideo->Show();
}

void GoogleMobileAdController::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->Load(request_);
}

void GoogleMobileAdController::RequestInterstitial() {
    interstitial = engine().ads().CreateInterstitial(AdInterstitialIdAndroid);
    const uint64_t number = number_;
    interstitial->OnAdLoaded.Add([number] {
        if (auto c = Lock(number)) c->HandleInterstitialLoaded();
    });
    interstitial->OnAdFailedToLoad.Add([number](const AdError& error) {
        if (auto c = Lock(number)) c->HandleInterstitialFailedToLoad(&error);
    });
    interstitial->OnAdOpening.Add([number] {
        if (auto c = Lock(number)) c->HandleInterstitialOpened();
    });
    interstitial->OnAdClosed.Add([number] {
        if (auto c = Lock(number)) c->HandleInterstitialClosed();
    });
    interstitial->Load(request_);
}

AdRequest GoogleMobileAdController::CreateAdRequest() const { return AdRequest{{"game"}}; }

// The handlers below may run on the service's thread: they only set flags and hand over log lines.

void GoogleMobileAdController::HandleRewardBasedVideoLoaded() { WriteLog("HandleRewardBasedVideoLoaded event received"); }

void GoogleMobileAdController::HandleRewardBasedVideoFailedToLoad(const AdError* error) {
    WriteLog("HandleRewardBasedVideoFailedToLoad event received with message: " + (error ? error->message : std::string()));
}

void GoogleMobileAdController::HandleRewardBasedVideoOpened() {
    isRewardVideoPlaying = true;
    WriteLog("HandleRewardBasedVideoOpened event received");
}

void GoogleMobileAdController::HandleRewardBasedVideoRewarded(const AdReward& reward) {
    isRewardVideoComplete = true;
    WriteLog("HandleRewardBasedVideoRewarded event received for " + ToText(reward.amount) + " " + reward.type);
}

void GoogleMobileAdController::HandleRewardBasedVideoClosed() {
    WriteLog("HandleRewardBasedVideoClosed event received");
    isRewardVideoPlaying = false;
    callbackRewarVideoComplete = true;
}

void GoogleMobileAdController::HandleInterstitialLoaded() { WriteLog("HandleInterstitialLoaded event received"); }

void GoogleMobileAdController::HandleInterstitialFailedToLoad(const AdError* error) {
    WriteLog("HandleInterstitialFailedToLoad event received with message: " + (error ? error->message : std::string()));
}

void GoogleMobileAdController::HandleInterstitialOpened() { WriteLog("HandleInterstitialOpened event received"); }

void GoogleMobileAdController::HandleInterstitialClosed() {
    WriteLog("HandleInterstitialClosed event received");
    isInterstitialShowing = false;
}

void GoogleMobileAdController::WriteLog(const std::string& line) {
    if (std::this_thread::get_id() != frameThread_) {
        std::lock_guard lock(logMutex_);
        pendingLog_.push_back(line);
        return;
    }
    FlushLog();  // lines handed over earlier come first
    engine().log().Info(line);
}

void GoogleMobileAdController::FlushLog() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(logMutex_);
        lines.swap(pendingLog_);
    }
    for (const auto& line : lines) engine().log().Info(line);
}

}  // namespace ws
