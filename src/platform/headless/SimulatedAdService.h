// A stand-in advertising service. Loads fill after a delay with a fill rate; every event is delivered on
// the service's own thread, or, where there are no threads (the page), by Pump() on the frame loop. In manual mode nothing happens by itself: a test or a script fills or fails
// the pending loads and earns or closes the ad on show, and each such call returns once its events
// have been delivered, so runs stay reproducible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Ads.h"

namespace ws {

class SimulatedAdService final : public AdService {
public:
    struct Settings {
        double loadDelaySeconds = 1.0;  // automatic mode: from Load to its loaded or failed event
        double fillRate = 1.0;          // automatic mode: share of loads that fill
        bool manual = false;
        uint64_t seed = 1;
        // Automatic mode: a simulated viewer watches every shown ad to the end. Turn it off when an
        // overlay (or a script) earns and closes the ads itself.
        bool autoWatch = true;
        double rewardAfterSeconds = 5.0;  // the rewarded video's countdown, from opening
        double closeAfterSeconds = 6.0;   // from opening; a rewarded ad closes no earlier than its reward
        AdReward reward{"coins", 1.0};    // what the simulated viewer earns
        // No thread of its own: timers fire and events are delivered only inside Pump(), and a call
        // that returns once its events are delivered delivers them itself.
        bool onFrameLoop = false;
    };

    SimulatedAdService();  // automatic, with the settings' defaults
    explicit SimulatedAdService(Settings settings);
    // Stops the service's thread; events not yet delivered are dropped. Ads may outlive the service:
    // they then stay as they are and never load.
    ~SimulatedAdService() override;
    SimulatedAdService(const SimulatedAdService&) = delete;
    SimulatedAdService& operator=(const SimulatedAdService&) = delete;

    // In manual mode Initialize and Show return once their events have been delivered.
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) override;

    // Driving, in either mode. Each returns how many ads it acted on, once their events are delivered.
    int FillPendingLoads();                      // every pending load reports loaded
    int FailPendingLoads(const std::string& message);
    int EarnReward(const std::string& type = "coins", double amount = 1.0);  // the rewarded ad on show, once per show
    int CloseShownAds();                          // every ad on show reports closed
    int pendingLoads() const;
    // On the frame loop: fires the timers that are due and delivers every queued event. Does nothing
    // for a service with its own thread.
    void Pump();
    bool isShowing() const;  // an ad is on screen (opened and not closed)
    enum class Shown { None, Interstitial, Rewarded };
    Shown shown() const;  // which ad is on screen; a rewarded one first when both are

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace ws
