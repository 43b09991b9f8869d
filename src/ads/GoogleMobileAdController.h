// The game's one gateway to the advertising service: keeps a rewarded video and an interstitial loaded
// by polling every 5 seconds, shows them on request, and hands a closed video's outcome back on the
// frame loop. Service events may arrive on another thread; they only set the atomic flags here.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Channel.h"
#include "platform/Singleton.h"
#include "platform/Ads.h"
#include "platform/Component.h"

namespace ws {

using GoogleMobileAdControllerDelegate = std::function<void(bool isVideoComplete)>;

class GoogleMobileAdController : public Component {
public:
    static inline ClassCallbackSlot<void(bool)> OnDidCloseRewardVideoSuccess;
    static inline Singleton<GoogleMobileAdController> _instance;
    // The registered controller; made on a new object named "GoogleMobileAdController" when there is none.
    static GoogleMobileAdController* Instance();

    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardBasedVideo;
    std::atomic<bool> isRewardVideoPlaying{false};
    std::atomic<bool> isRewardVideoComplete{false};
    std::string AdInterstitialIdAndroid;
    std::string AdRewardIdAndroid;
    float timer = 0.0f;
    std::atomic<bool> callbackRewarVideoComplete{false};
    // An interstitial was shown and has not closed: the poll leaves it alone, or the ad on screen would
    // be dropped for its successor before its close could be heard.
    std::atomic<bool> isInterstitialShowing{false};

    bool HasRewardVideoAD();
    bool HasInterstitialAD();
    void ShowInterstitial();
    void ShowRewardBasedVideo(GoogleMobileAdControllerDelegate callBack);

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const AdError* error);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoRewarded(const AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const AdError* error);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void RequestRewardBasedVideo();
    void RequestInterstitial();
    AdRequest CreateAdRequest() const;
    void WriteLog(const std::string& line);  // safe from the service's thread
    void FlushLog();                          // frame loop only: writes the lines handed over so far

    // Lines from the service's thread wait here for the frame loop, in arrival order.
    std::mutex logMutex_;
    std::vector<std::string> pendingLog_;
    std::thread::id frameThread_;
    AdRequest request_;    // the one request every load goes with, made once
    uint64_t number_ = 0;  // how the ads' handlers find this controller (0: not registered)
};

}  // namespace ws
