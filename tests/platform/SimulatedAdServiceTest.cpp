// The simulated advertising service: its own event thread, the loaded state, reward before close, manual
// driving that waits for delivery, and the automatic fills.
#include "platform/headless/SimulatedAdService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace ws {
namespace {

using Settings = SimulatedAdService::Settings;

// Takes SimulatedAdService through its modes: manual, where the test fills, fails, rewards and
// closes by hand; automatic, where delays and a seeded fill rate decide; and the frame loop, where
// events are delivered on the caller's thread. A Recorder turns the events of the ads into lines
// of text and notes their threads, so a test can compare order, content and thread together.
// Outside the frame loop the handlers run on the service's thread, so what they share with the
// test is locked, atomic, or read only after a call that waits for delivery.
Settings Manual() { return Settings{.manual = true}; }

// Waits for something the service does by itself; generous, since this checks behaviour, not speed.
bool WaitUntil(const std::function<bool()>& done) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        // Looked at only after done() has failed, so a condition that already holds returns at
        // once without a sleep. Running out of time gives false, which the callers turn into a
        // failure and not a hang.
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every event of the ads it watches, with the thread it came on.
class Recorder {
public:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        threads_.insert(std::this_thread::get_id());
    }
    // Empties the list as it hands it over, so the next Take returns only what came since. The
    // exchange happens under the lock, so no event can slip in between the copy and the clearing.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    // Take does not reset these, so they cover the recorder's whole life.
    std::set<std::thread::id> Threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    // Loaded and opening events note whether the ad called itself loaded at that moment.
    template <class Ad>
    void Watch(Ad& ad, const std::string& name) {
        // The suffixes appear only when the state is wrong: an ad must already be loaded when its
        // loaded event fires and no longer loaded when it opens. A slip therefore changes the text
        // and fails the comparison. The ad is captured by reference and must outlive its events;
        // the name is copied.
        ad.OnAdLoaded.Add([this, &ad, name] { Add(name + " loaded" + (ad.IsLoaded() ? "" : " (not IsLoaded)")); });
        ad.OnAdFailedToLoad.Add([this, name](const AdError& e) { Add(name + " failed: " + e.message); });
        ad.OnAdOpening.Add([this, &ad, name] { Add(name + " opening" + (ad.IsLoaded() ? " (still IsLoaded)" : "")); });
        // Only the rewarded ad has this event; if constexpr keeps the line from being compiled for
        // an interstitial.
        if constexpr (std::is_same_v<Ad, RewardedAd>) {
            // The amount is cut to an int so that it prints as "2", without decimals.
            ad.OnUserEarnedReward.Add([this, name](const AdReward& r) { Add(name + " reward " + r.type + " " + std::to_string(int(r.amount))); });
        }
        ad.OnAdClosed.Add([this, name] { Add(name + " closed"); });
    }

private:
    // Guards both containers, which the service's thread fills while the test's thread reads them.
    std::mutex mutex_;
    std::vector<std::string> events_;
    std::set<std::thread::id> threads_;
};

using Events = std::vector<std::string>;

// Goes through each kind of event once in manual mode and then asks which threads they came on.
TEST(SimulatedAdServiceTest, EveryEventArrivesOnTheServicesOwnThread) {
    SimulatedAdService service(Manual());
    Recorder rec;
    service.Initialize([&] { rec.Add("initialized"); });
    auto interstitial = service.CreateInterstitial("inter");
    auto rewarded = service.CreateRewarded("reward");
    rec.Watch(*interstitial, "i");
    rec.Watch(*rewarded, "r");

    interstitial->Load({});
    rewarded->Load({});
    EXPECT_EQ(service.FillPendingLoads(), 2);
    // Shown in the opposite order to their creation. The openings follow the Show calls, but the
    // interstitial still closes first, so closing does not follow the order of showing.
    rewarded->Show();
    interstitial->Show();
    EXPECT_EQ(service.EarnReward("coins", 2), 1);
    EXPECT_EQ(service.CloseShownAds(), 2);
    rewarded->Load({});
    EXPECT_EQ(service.FailPendingLoads("offline"), 1);

    EXPECT_EQ(rec.Take(), (Events{"initialized", "i loaded", "r loaded", "r opening", "i opening", "r reward coins 2",
                                  "i closed", "r closed", "r failed: offline"}));
    const auto threads = rec.Threads();
    // One thread for everything, the initialize callback included, and not the one this test runs
    // on.
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(SimulatedAdServiceTest, IsLoadedFromTheLoadedEventUntilShow) {
    SimulatedAdService service(Manual());
    Recorder rec;
    auto ad = service.CreateInterstitial("inter");
    rec.Watch(*ad, "i");

    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();  // not loaded: nothing happens
    EXPECT_FALSE(service.isShowing());
    ad->Load({});
    ad->Load({});  // the pending load answers for both
    EXPECT_EQ(service.pendingLoads(), 1);
    EXPECT_FALSE(ad->IsLoaded());

    EXPECT_EQ(service.FillPendingLoads(), 1);
    // The first call used up the pending load, so there is nothing left to answer.
    EXPECT_EQ(service.FillPendingLoads(), 0);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(service.pendingLoads(), 0);

    ad->Show();
    // Show uses the ad up at once; closing it does not bring the loaded state back, so another
    // Load is needed.
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(service.isShowing());
    EXPECT_EQ(service.CloseShownAds(), 1);
    EXPECT_FALSE(service.isShowing());
    EXPECT_FALSE(ad->IsLoaded());

    ad->Load({});
    EXPECT_EQ(service.FailPendingLoads("no fill"), 1);
    EXPECT_FALSE(ad->IsLoaded());
    // The load has just failed, so this Show does nothing, as the missing second "i opening" in
    // the record confirms.
    ad->Show();

    ad->Load({});
    service.FillPendingLoads();
    ad->Load({});  // a reload of a loaded ad that fails leaves it not loaded
    service.FailPendingLoads("gone");
    EXPECT_FALSE(ad->IsLoaded());

    EXPECT_EQ(rec.Take(), (Events{"i loaded", "i opening", "i closed", "i failed: no fill", "i loaded", "i failed: gone"}));
}

// Both kinds of ad are showing together here, so the counts returned tell which of them each call
// reached.
TEST(SimulatedAdServiceTest, TheRewardComesBeforeCloseAndOncePerShow) {
    SimulatedAdService service(Manual());
    Recorder rec;
    auto rewarded = service.CreateRewarded("reward");
    auto interstitial = service.CreateInterstitial("inter");
    rec.Watch(*rewarded, "r");
    rec.Watch(*interstitial, "i");

    rewarded->Load({});
    interstitial->Load({});
    service.FillPendingLoads();
    rewarded->Show();
    interstitial->Show();
    EXPECT_EQ(service.EarnReward("gems", 3), 1) << "only the rewarded ad earns";
    EXPECT_EQ(service.EarnReward("gems", 3), 0) << "once per show";
    EXPECT_EQ(service.CloseShownAds(), 2);
    EXPECT_EQ(service.EarnReward(), 0) << "not after close";

    rewarded->Load({});
    service.FillPendingLoads();
    rewarded->Show();
    EXPECT_EQ(service.CloseShownAds(), 1);  // closed early: no reward

    EXPECT_EQ(rec.Take(), (Events{"r loaded", "i loaded", "r opening", "i opening", "r reward gems 3", "r closed", "i closed",
                                  "r loaded", "r opening", "r closed"}));
}

// Each handler sleeps before it writes, so a call that returned too early would find the previous
// entry, or none, at the end of seen. The vector has no lock of its own: it is read only after a
// call that has waited for the handlers.
TEST(SimulatedAdServiceTest, ManualCallsReturnOnlyOnceTheirEventsAreDelivered) {
    SimulatedAdService service(Manual());
    auto ad = service.CreateRewarded("reward");
    std::vector<std::string> seen;  // written on the service's thread, read here after each call
    const auto slowly = [&](const char* what) {
        // The generic parameter pack lets one lambda serve events with no argument as well as
        // those that pass an error or a reward.
        return [&seen, what](auto&&...) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen.emplace_back(what);
        };
    };
    ad->OnAdLoaded.Add(slowly("loaded"));
    ad->OnAdFailedToLoad.Add(slowly("failed"));
    ad->OnAdOpening.Add(slowly("opening"));
    ad->OnUserEarnedReward.Add(slowly("reward"));
    ad->OnAdClosed.Add(slowly("closed"));

    service.Initialize(slowly("initialized"));
    EXPECT_EQ(seen, (Events{"initialized"}));
    // In manual mode Load only leaves a request pending; the event comes with the Fail or Fill
    // call after it.
    ad->Load({});
    service.FailPendingLoads("x");
    EXPECT_EQ(seen.back(), "failed");
    ad->Load({});
    service.FillPendingLoads();
    EXPECT_EQ(seen.back(), "loaded");
    ad->Show();
    EXPECT_EQ(seen.back(), "opening");
    service.EarnReward();
    EXPECT_EQ(seen.back(), "reward");
    service.CloseShownAds();
    EXPECT_EQ(seen, (Events{"initialized", "failed", "loaded", "opening", "reward", "closed"}));
}

// Handlers call back into the service from inside its own events, which must neither deadlock nor
// lose the new request.
TEST(SimulatedAdServiceTest, HandlersMayLoadAndShowAgain) {
    SimulatedAdService service(Manual());
    auto ad = service.CreateInterstitial("inter");
    Recorder rec;
    rec.Watch(*ad, "i");
    // The ad keeps these handlers itself, so they capture a plain pointer; a shared owning one
    // would make the ad keep itself alive.
    InterstitialAd* raw = ad.get();
    ad->OnAdClosed.Add([raw] { raw->Load({}); });  // the usual reload after close
    ad->OnAdLoaded.Add([raw] { raw->Show(); });     // and a show straight from the loaded event

    ad->Load({});
    service.FillPendingLoads();
    // One fill went all the way through: the loaded event called Show, and the ad was open by the
    // time FillPendingLoads returned.
    EXPECT_TRUE(service.isShowing());
    service.CloseShownAds();
    // The reload asked for by the closed event waits for the next fill because the service is
    // manual. With automatic fills, load, show and any automatic close would go round and round.
    EXPECT_EQ(service.pendingLoads(), 1);
    EXPECT_EQ(rec.Take(), (Events{"i loaded", "i opening", "i closed"}));
}

TEST(SimulatedAdServiceTest, AutomaticLoadsFillAfterTheDelayOnTheServicesThread) {
    SimulatedAdService service(Settings{.loadDelaySeconds = 0.02, .fillRate = 1.0});
    Recorder rec;
    // Atomic because the service's thread sets it while this one polls it.
    std::atomic<bool> initialized{false};
    service.Initialize([&] { initialized = true; });
    auto ad = service.CreateInterstitial("inter");
    rec.Watch(*ad, "i");
    ad->Load({});
    ASSERT_TRUE(WaitUntil([&] { return ad->IsLoaded(); }));
    // Outside manual mode Initialize may return before its callback has run, so the test waits for
    // it.
    EXPECT_TRUE(WaitUntil([&] { return initialized.load(); }));
    EXPECT_EQ(service.pendingLoads(), 0);
    EXPECT_EQ(rec.Take(), (Events{"i loaded"}));
    EXPECT_EQ(rec.Threads().count(std::this_thread::get_id()), 0u);
}

// Where there are no threads: nothing happens between pumps, and each pump on the frame's own thread
// fires what is due and delivers it, a whole show included.
TEST(SimulatedAdServiceTest, OnTheFrameLoopEventsArriveOnlyWhenPumped) {
    // With reward and close both at zero seconds, every step of a show falls due together, so a
    // single pump can deliver it whole.
    SimulatedAdService service(Settings{.loadDelaySeconds = 0.02, .fillRate = 1.0, .rewardAfterSeconds = 0.0, .closeAfterSeconds = 0.0,
                                        .onFrameLoop = true});
    Recorder rec;
    // A plain bool is enough here, since the callback runs inside Pump on this thread.
    bool initialized = false;
    service.Initialize([&] { initialized = true; });
    auto ad = service.CreateRewarded("reward");
    rec.Watch(*ad, "r");
    ad->Load({});
    // 40 ms is twice the load delay, so time alone is shown not to be enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_FALSE(initialized);
    EXPECT_FALSE(ad->IsLoaded()) << "the load is due, but nobody pumped";
    EXPECT_EQ(service.pendingLoads(), 1);
    service.Pump();
    EXPECT_TRUE(initialized);
    EXPECT_EQ(rec.Take(), (Events{"r loaded"}));
    ad->Show();
    // Even the opening event is held back until the next pump.
    EXPECT_EQ(rec.Take(), (Events{}));
    service.Pump();
    // Due at the same moment, the three still keep their order. The reward of 1 coin is the
    // default, as the settings name none.
    EXPECT_EQ(rec.Take(), (Events{"r opening", "r reward coins 1", "r closed"}));
    EXPECT_EQ(rec.Threads(), (std::set<std::thread::id>{std::this_thread::get_id()}));
}

// Manual driving needs no Pump: each call, Show included, delivers its events on the caller's
// thread before it returns.
TEST(SimulatedAdServiceTest, OnTheFrameLoopManualCallsDeliverBeforeTheyReturn) {
    SimulatedAdService service(Settings{.manual = true, .onFrameLoop = true});
    Recorder rec;
    auto ad = service.CreateInterstitial("inter");
    rec.Watch(*ad, "i");
    ad->Load({});
    EXPECT_EQ(service.FillPendingLoads(), 1);
    EXPECT_EQ(rec.Take(), (Events{"i loaded"}));
    ad->Show();
    EXPECT_EQ(rec.Take(), (Events{"i opening"}));
    EXPECT_EQ(service.CloseShownAds(), 1);
    EXPECT_EQ(rec.Take(), (Events{"i closed"}));
    EXPECT_EQ(rec.Threads(), (std::set<std::thread::id>{std::this_thread::get_id()}));
}

TEST(SimulatedAdServiceTest, TheSimulatedViewerWatchesToTheEnd) {
    // The close delay is zero and the reward delay is not, yet the close must not overtake the
    // reward.
    SimulatedAdService service(
        Settings{.loadDelaySeconds = 0.0, .rewardAfterSeconds = 0.02, .closeAfterSeconds = 0.0, .reward = {"stars", 2}});
    Recorder rec;
    auto rewarded = service.CreateRewarded("reward");
    auto interstitial = service.CreateInterstitial("inter");
    rec.Watch(*rewarded, "r");
    rec.Watch(*interstitial, "i");

    rewarded->Load({});
    ASSERT_TRUE(WaitUntil([&] { return rewarded->IsLoaded(); }));
    rewarded->Show();
    // Four events are loaded, opening, reward and closed. The service must no longer count the ad
    // as showing once the last has been recorded.
    ASSERT_TRUE(WaitUntil([&] { return rec.Count() == 4; }));
    EXPECT_FALSE(service.isShowing());

    interstitial->Load({});
    ASSERT_TRUE(WaitUntil([&] { return interstitial->IsLoaded(); }));
    interstitial->Show();
    // Three more make seven: an interstitial goes from opening to closed without a reward.
    ASSERT_TRUE(WaitUntil([&] { return rec.Count() == 7; }));
    EXPECT_EQ(rec.Take(), (Events{"r loaded", "r opening", "r reward stars 2", "r closed", "i loaded", "i opening", "i closed"}));
}

TEST(SimulatedAdServiceTest, WithoutTheViewerAnOverlayClosesTheAd) {
    // With both delays at zero a watching viewer would finish the ad at once, so these settings
    // show that autoWatch alone keeps it open.
    SimulatedAdService service(Settings{.loadDelaySeconds = 0.0, .autoWatch = false, .rewardAfterSeconds = 0.0, .closeAfterSeconds = 0.0});
    Recorder rec;
    auto ad = service.CreateRewarded("reward");
    rec.Watch(*ad, "r");
    ad->Load({});
    ASSERT_TRUE(WaitUntil([&] { return ad->IsLoaded(); }));
    ad->Show();
    // A return of 1 means the ad was still showing when the call came.
    EXPECT_EQ(service.CloseShownAds(), 1);  // before any countdown: no reward
    EXPECT_EQ(rec.Take(), (Events{"r loaded", "r opening", "r closed"}));
}

TEST(SimulatedAdServiceTest, FillRateZeroAlwaysFails) {
    SimulatedAdService service(Settings{.loadDelaySeconds = 0.0, .fillRate = 0.0});
    std::atomic<int> failed{0};
    std::atomic<int> loaded{0};
    auto first = service.CreateInterstitial("a");
    auto second = service.CreateRewarded("b");
    // The failure event has the same type in both kinds of ad, so one loop can attach the same
    // counter to each.
    for (auto* events : {&first->OnAdFailedToLoad, &second->OnAdFailedToLoad}) events->Add([&](const AdError&) { ++failed; });
    first->OnAdLoaded.Add([&] { ++loaded; });
    second->OnAdLoaded.Add([&] { ++loaded; });
    for (int round = 1; round <= 20; ++round) {
        first->Load({});
        second->Load({});
        // Both answers must be in before the next round, because a Load on top of a pending one
        // gets no answer of its own. Round 3, for example, waits for 6 failures.
        ASSERT_TRUE(WaitUntil([&] { return failed == 2 * round; }));
    }
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_FALSE(second->IsLoaded());
}

// Each call of outcomes builds a new service, so the sequence starts over from the seed, and the
// 40 answers are noted as a string of L and -.
TEST(SimulatedAdServiceTest, TheSameSeedGivesTheSameFills) {
    const auto outcomes = [](uint64_t seed) {
        SimulatedAdService service(Settings{.loadDelaySeconds = 0.0, .fillRate = 0.5, .seed = seed});
        auto ad = service.CreateInterstitial("inter");
        std::atomic<int> answered{0};
        std::string result;  // written on the service's thread between loads
        // The letter goes in before the counter rises. The test's thread reads result only after
        // it has seen the counter, so swapping the two would let it read a string still being
        // written.
        ad->OnAdLoaded.Add([&] { result += 'L'; ++answered; });
        ad->OnAdFailedToLoad.Add([&](const AdError&) { result += '-'; ++answered; });
        // One load at a time, so the letters stand in the order in which the service decided them.
        for (int i = 1; i <= 40; ++i) {
            ad->Load({});
            if (!WaitUntil([&] { return answered == i; })) return std::string("timed out");
        }
        return result;
    };
    const std::string first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    // Equal strings alone would also pass if every load went the same way, so both outcomes must
    // occur. "timed out" holds neither character and fails here as well.
    EXPECT_NE(first.find('L'), std::string::npos) << first;
    EXPECT_NE(first.find('-'), std::string::npos) << first;
}

TEST(SimulatedAdServiceTest, AdsOutlivingTheServiceStayQuiet) {
    Recorder rec;
    // Declared outside the inner scope so that both ads are still held when the service has been
    // destroyed.
    std::shared_ptr<RewardedAd> shown;
    std::shared_ptr<InterstitialAd> pending;
    {
        // A minute is far longer than the test runs, so whatever is waiting is still waiting when
        // the service goes.
        SimulatedAdService service(Settings{.loadDelaySeconds = 60.0, .rewardAfterSeconds = 60.0, .closeAfterSeconds = 60.0});
        shown = service.CreateRewarded("reward");
        pending = service.CreateInterstitial("inter");
        rec.Watch(*shown, "r");
        shown->Load({});
        // Filling by hand works without manual mode too, and answers the load now instead of after
        // 60 s.
        service.FillPendingLoads();
        shown->Show();
        ASSERT_TRUE(WaitUntil([&] { return rec.Count() == 2; }));
        pending->Load({});  // its load and the show's countdown are still ahead when the service goes
    }
    // With the service gone, loading and showing do nothing: the record still ends at the opening,
    // and the countdown that was running brings neither reward nor close.
    shown->Load({});
    shown->Show();
    pending->Show();
    EXPECT_FALSE(pending->IsLoaded());
    EXPECT_EQ(rec.Take(), (Events{"r loaded", "r opening"}));
}

// A pending load must not keep its ad alive: once the last owner lets go, it drops out of the
// count and there is nothing left to fill.
TEST(SimulatedAdServiceTest, AnAdDroppedWhileLoadingIsForgotten) {
    SimulatedAdService service(Manual());
    auto ad = service.CreateInterstitial("inter");
    ad->Load({});
    ad.reset();
    EXPECT_EQ(service.pendingLoads(), 0);
    EXPECT_EQ(service.FillPendingLoads(), 0);
}

}  // namespace
}  // namespace ws
