// The advertising service as the game uses it: initialise, create interstitial and rewarded ads for an
// ad unit identifier, load them with a request, ask whether loaded, show, and receive events. Events may
// arrive on a thread of the service's own: handlers must only set flags or log.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ws {

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

// Handlers are registered before the ad is first loaded and called in the order registered. The first
// is kept in place: an ad made at every poll, with one handler an event, costs no list.
template <class... Args>
class AdEvent {
public:
    void Add(std::function<void(Args...)> fn) {
        if (count_++ == 0) first_ = std::move(fn);
        else more_.push_back(std::move(fn));
    }
    void Raise(Args... args) const {
        if (count_ == 0) return;
        first_(args...);
        for (const auto& h : more_) h(args...);
    }

private:
    int count_ = 0;
    std::function<void(Args...)> first_;
    std::vector<std::function<void(Args...)>> more_;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    // True from the loaded event on, false from the moment Show is called until a later load succeeds.
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<const AdReward&> OnUserEarnedReward;  // always before OnAdClosed
    AdEvent<> OnAdClosed;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) = 0;
};

}  // namespace ws
