// The simulated advertising service: one worker thread delivers queued events and runs the timetable of
// automatic loads and shows.
#include "platform/headless/SimulatedAdService.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/BlockPool.h"

namespace ws {

namespace {
using Clock = std::chrono::steady_clock;

Clock::duration After(double seconds) {
    const double bounded = std::clamp(seconds, 0.0, 1e6);  // a nonsense setting must not overflow the clock
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

// The service's own generator, so that fills never draw from the game's randomness.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : state_(seed) {}
    double NextUnit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)

private:
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

// The service's side of one ad. Everything but `loaded` is guarded by the service's mutex.
struct AdSlot : std::enable_shared_from_this<AdSlot> {
    explicit AdSlot(bool isRewarded) : rewarded(isRewarded) {}
    virtual ~AdSlot() = default;
    AdSlot(const AdSlot&) = delete;
    AdSlot& operator=(const AdSlot&) = delete;

    virtual void RaiseLoaded() = 0;
    virtual void RaiseFailed(const AdError& error) = 0;
    virtual void RaiseOpening() = 0;
    virtual void RaiseReward(const AdReward& reward) = 0;
    virtual void RaiseClosed() = 0;

    const bool rewarded;
    std::atomic<bool> loaded{false};
    bool loading = false;
    bool showing = false;
    bool rewardGiven = false;
    // Let a timer tell whether the load or show it belongs to is still the current one.
    uint64_t loadCount = 0;
    uint64_t showCount = 0;
};

struct Timer {
    enum class Kind { Load, Reward, Close };
    Kind kind;
    std::weak_ptr<AdSlot> ad;
    uint64_t count;
};
}  // namespace

struct SimulatedAdService::Impl : std::enable_shared_from_this<Impl> {
    using Lock = std::unique_lock<std::mutex>;

    explicit Impl(Settings s) : settings(std::move(s)), random(settings.seed) {}

    void Start() {
        if (settings.onFrameLoop) return;
        Lock lock(mutex);
        // The thread keeps the service's state alive until it has finished.
        worker = std::thread([self = shared_from_this()] { self->Run(); });
        workerId = worker.get_id();
    }

    void Stop() {
        {
            Lock lock(mutex);
            stopped = true;
            queue.clear();
            timers.clear();
        }
        wake.notify_all();
        delivered.notify_all();
        if (!worker.joinable()) return;
        if (std::this_thread::get_id() == workerId) {
            worker.detach();  // the service was destroyed by one of its own event handlers
        } else {
            worker.join();
        }
    }

    // With the lock held. Returns the ticket to wait for; 0 once stopped.
    uint64_t Enqueue(std::function<void()> event) {
        if (stopped) return 0;
        queue.emplace_back(++enqueued, std::move(event));
        wake.notify_one();
        return enqueued;
    }

    // Waits until the event with this ticket has been delivered. A handler on the worker that drives
    // the service cannot wait for itself: its events follow once it returns.
    void WaitDelivered(Lock& lock, uint64_t ticket) {
        if (settings.onFrameLoop) {
            while (!stopped && deliveredCount < ticket && DeliverOne(lock)) {
            }
            return;
        }
        if (ticket == 0 || std::this_thread::get_id() == workerId) return;
        delivered.wait(lock, [&] { return deliveredCount >= ticket || stopped; });
    }

    // With the lock held: the ads still alive, in the order they were created.
    std::vector<std::shared_ptr<AdSlot>> LiveAds() {
        std::vector<std::shared_ptr<AdSlot>> live;
        std::erase_if(ads, [&](const std::weak_ptr<AdSlot>& weak) {
            auto ad = weak.lock();
            if (!ad) return true;
            live.push_back(std::move(ad));
            return false;
        });
        return live;
    }

    uint64_t EnqueueLoaded(const std::shared_ptr<AdSlot>& ad) {
        return Enqueue([weak = std::weak_ptr(ad)] {
            if (auto a = weak.lock()) {
                a->loaded = true;
                a->RaiseLoaded();
            }
        });
    }
    uint64_t EnqueueFailed(const std::shared_ptr<AdSlot>& ad, AdError error) {
        return Enqueue([weak = std::weak_ptr(ad), error = std::move(error)] {
            if (auto a = weak.lock()) {
                a->loaded = false;
                a->RaiseFailed(error);
            }
        });
    }
    uint64_t EnqueueReward(const std::shared_ptr<AdSlot>& ad, AdReward reward) {
        ad->rewardGiven = true;
        return Enqueue([weak = std::weak_ptr(ad), reward = std::move(reward)] {
            if (auto a = weak.lock()) a->RaiseReward(reward);
        });
    }
    uint64_t EnqueueClosed(const std::shared_ptr<AdSlot>& ad) {
        ad->showing = false;
        return Enqueue([weak = std::weak_ptr(ad)] {
            if (auto a = weak.lock()) a->RaiseClosed();
        });
    }

    void Load(AdSlot& ad) {
        Lock lock(mutex);
        if (stopped || ad.loading) return;  // one load at a time: the pending one answers
        ad.loading = true;
        ++ad.loadCount;
        if (!settings.manual) AddTimer(settings.loadDelaySeconds, {Timer::Kind::Load, ad.weak_from_this(), ad.loadCount});
    }

    void Show(AdSlot& ad) {
        Lock lock(mutex);
        if (stopped || !ad.loaded.exchange(false)) return;
        ad.showing = true;
        ad.rewardGiven = false;
        ++ad.showCount;
        const uint64_t ticket = Enqueue([weak = ad.weak_from_this()] {
            if (auto a = weak.lock()) a->RaiseOpening();
        });
        if (!settings.manual && settings.autoWatch) {
            double closeAfter = settings.closeAfterSeconds;
            if (ad.rewarded) {
                AddTimer(settings.rewardAfterSeconds, {Timer::Kind::Reward, ad.weak_from_this(), ad.showCount});
                closeAfter = std::max(closeAfter, settings.rewardAfterSeconds);  // equal times keep this order
            }
            AddTimer(closeAfter, {Timer::Kind::Close, ad.weak_from_this(), ad.showCount});
        }
        if (settings.manual) WaitDelivered(lock, ticket);
    }

    void AddTimer(double seconds, Timer timer) {
        timers.emplace(Clock::now() + After(seconds), std::move(timer));
        wake.notify_one();
    }

    // With the lock held, on the worker.
    void Fire(const Timer& timer) {
        auto ad = timer.ad.lock();
        if (!ad) return;
        switch (timer.kind) {
            case Timer::Kind::Load:
                if (!ad->loading || ad->loadCount != timer.count) return;
                ad->loading = false;
                if (random.NextUnit() < settings.fillRate) {
                    EnqueueLoaded(ad);
                } else {
                    EnqueueFailed(ad, AdError{"no fill"});
                }
                return;
            case Timer::Kind::Reward:
                if (ad->showing && ad->showCount == timer.count && !ad->rewardGiven) EnqueueReward(ad, settings.reward);
                return;
            case Timer::Kind::Close:
                if (ad->showing && ad->showCount == timer.count) EnqueueClosed(ad);
                return;
        }
    }

    // With the lock held: the timers that are due fire.
    void FireDue() {
        const auto now = Clock::now();
        while (!timers.empty() && timers.begin()->first <= now) {
            const Timer timer = timers.begin()->second;
            timers.erase(timers.begin());
            Fire(timer);
        }
    }

    // With the lock held: delivers the first queued event, if any, without the lock held.
    bool DeliverOne(Lock& lock) {
        if (queue.empty()) return false;
        auto [ticket, event] = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        event();
        event = nullptr;  // whatever the event held goes without the lock held
        lock.lock();
        deliveredCount = ticket;
        delivered.notify_all();
        return true;
    }

    void Pump() {
        Lock lock(mutex);
        if (!settings.onFrameLoop) return;
        FireDue();
        while (!stopped && DeliverOne(lock)) FireDue();
    }

    void Run() {
        Lock lock(mutex);
        while (!stopped) {
            FireDue();
            if (DeliverOne(lock)) continue;
            if (timers.empty()) {
                wake.wait(lock);
            } else {
                const Clock::time_point next = timers.begin()->first;  // the timetable may change while waiting
                wake.wait_until(lock, next);
            }
        }
    }

    const Settings settings;
    SplitMix random;
    std::mutex mutex;
    std::condition_variable wake;       // the worker: a new event, a new timer or stop
    std::condition_variable delivered;  // the callers waiting for delivery
    std::deque<std::pair<uint64_t, std::function<void()>>> queue;
    std::multimap<Clock::time_point, Timer> timers;  // equal times fire in the order added
    std::vector<std::weak_ptr<AdSlot>> ads;
    uint64_t enqueued = 0;
    uint64_t deliveredCount = 0;
    bool stopped = false;
    std::thread worker;
    std::thread::id workerId;
};

namespace {
template <class Base>
class SimulatedAd final : public Base, public AdSlot {
public:
    static constexpr bool kRewarded = std::is_same_v<Base, RewardedAd>;

    explicit SimulatedAd(std::weak_ptr<SimulatedAdService::Impl> service) : AdSlot(kRewarded), service_(std::move(service)) {}

    void Load(const AdRequest& /*request*/) override {
        if (auto service = service_.lock()) service->Load(*this);
    }
    bool IsLoaded() const override { return loaded.load(); }
    void Show() override {
        if (auto service = service_.lock()) service->Show(*this);
    }

    void RaiseLoaded() override { this->OnAdLoaded.Raise(); }
    void RaiseFailed(const AdError& error) override { this->OnAdFailedToLoad.Raise(error); }
    void RaiseOpening() override { this->OnAdOpening.Raise(); }
    void RaiseReward(const AdReward& reward) override {
        if constexpr (kRewarded) this->OnUserEarnedReward.Raise(reward);
    }
    void RaiseClosed() override { this->OnAdClosed.Raise(); }

private:
    std::weak_ptr<SimulatedAdService::Impl> service_;
};

template <class Base>
std::shared_ptr<Base> CreateAd(const std::shared_ptr<SimulatedAdService::Impl>& impl) {
    // From blocks kept for the next: the game makes an interstitial at every poll.
    auto ad = std::allocate_shared<SimulatedAd<Base>>(BlockPool<SimulatedAd<Base>>(), impl);
    std::lock_guard lock(impl->mutex);
    // A gone ad's weak reference still holds its memory: the game makes a new ad at every poll while
    // none loads, so forget the gone ones here as well as when the ads are driven.
    std::erase_if(impl->ads, [](const std::weak_ptr<AdSlot>& weak) { return weak.expired(); });
    impl->ads.push_back(std::static_pointer_cast<AdSlot>(ad));
    return ad;
}
}  // namespace

SimulatedAdService::SimulatedAdService() : SimulatedAdService(Settings{}) {}

SimulatedAdService::SimulatedAdService(Settings settings) : impl_(std::make_shared<Impl>(std::move(settings))) {
    impl_->Start();
}

SimulatedAdService::~SimulatedAdService() { impl_->Stop(); }

void SimulatedAdService::Initialize(std::function<void()> onComplete) {
    Impl::Lock lock(impl_->mutex);
    const uint64_t ticket = impl_->Enqueue([fn = std::move(onComplete)] {
        if (fn) fn();
    });
    if (impl_->settings.manual) impl_->WaitDelivered(lock, ticket);
}

std::shared_ptr<InterstitialAd> SimulatedAdService::CreateInterstitial(const std::string& /*adUnitId*/) {
    return CreateAd<InterstitialAd>(impl_);
}

std::shared_ptr<RewardedAd> SimulatedAdService::CreateRewarded(const std::string& /*adUnitId*/) {
    return CreateAd<RewardedAd>(impl_);
}

namespace {
// Hands the events of every ad `act` picks to the service's thread and returns once they are delivered.
// `act` runs under the lock and gives back the ticket of the event it queued, or 0 for an ad it leaves.
template <class Act>
int DriveAds(SimulatedAdService::Impl& impl, Act act) {
    std::vector<std::shared_ptr<AdSlot>> live;  // released after the lock: an ad may go with it
    SimulatedAdService::Impl::Lock lock(impl.mutex);
    live = impl.LiveAds();
    int count = 0;
    uint64_t ticket = 0;
    for (const auto& ad : live) {
        if (const uint64_t t = act(*ad, ad)) {
            ticket = t;
            ++count;
        }
    }
    impl.WaitDelivered(lock, ticket);
    return count;
}
}  // namespace

int SimulatedAdService::FillPendingLoads() {
    return DriveAds(*impl_, [&](AdSlot& ad, const std::shared_ptr<AdSlot>& p) -> uint64_t {
        if (!ad.loading) return 0;
        ad.loading = false;
        return impl_->EnqueueLoaded(p);
    });
}

int SimulatedAdService::FailPendingLoads(const std::string& message) {
    return DriveAds(*impl_, [&](AdSlot& ad, const std::shared_ptr<AdSlot>& p) -> uint64_t {
        if (!ad.loading) return 0;
        ad.loading = false;
        return impl_->EnqueueFailed(p, AdError{message});
    });
}

int SimulatedAdService::EarnReward(const std::string& type, double amount) {
    return DriveAds(*impl_, [&](AdSlot& ad, const std::shared_ptr<AdSlot>& p) -> uint64_t {
        if (!ad.rewarded || !ad.showing || ad.rewardGiven) return 0;
        return impl_->EnqueueReward(p, AdReward{type, amount});
    });
}

int SimulatedAdService::CloseShownAds() {
    return DriveAds(*impl_, [&](AdSlot& ad, const std::shared_ptr<AdSlot>& p) -> uint64_t {
        return ad.showing ? impl_->EnqueueClosed(p) : 0;
    });
}

void SimulatedAdService::Pump() { impl_->Pump(); }

int SimulatedAdService::pendingLoads() const {
    std::vector<std::shared_ptr<AdSlot>> live;
    Impl::Lock lock(impl_->mutex);
    live = impl_->LiveAds();
    int count = 0;
    for (const auto& ad : live) count += ad->loading ? 1 : 0;
    return count;
}

bool SimulatedAdService::isShowing() const {
    std::vector<std::shared_ptr<AdSlot>> live;
    Impl::Lock lock(impl_->mutex);
    live = impl_->LiveAds();
    return std::any_of(live.begin(), live.end(), [](const auto& ad) { return ad->showing; });
}

SimulatedAdService::Shown SimulatedAdService::shown() const {
    std::vector<std::shared_ptr<AdSlot>> live;
    Impl::Lock lock(impl_->mutex);
    live = impl_->LiveAds();
    Shown result = Shown::None;
    for (const auto& ad : live)
        if (ad->showing) result = ad->rewarded ? Shown::Rewarded : (result == Shown::None ? Shown::Interstitial : result);
    return result;
}

}  // namespace ws
