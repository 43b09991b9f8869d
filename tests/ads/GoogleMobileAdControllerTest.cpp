// The ad controller: the 5-second poll, the rewarded video's outcome on the next frame, and service
// events from the service's own thread reaching the log only on the frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ads/GoogleMobileAdController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/headless/SimulatedAdService.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Drives a GoogleMobileAdController frame by frame against a simulated ad service that the tests
// operate by hand, and checks when ads are requested, when a reward callback runs and when log
// lines appear. The usual path is to advance the engine to a poll, which queues load requests,
// fill or fail those requests through the service, show an ad, then reward or close it. A reward
// outcome arrives only once the engine has stepped again, so the steps between service calls and
// expectations are part of what is tested. The last two suites build their own engine, one to swap
// in a hooked service and one to start without a controller.
constexpr int kFramesPerPoll = 20;  // at 0.25 s a frame, which sums to 5.0 exactly

class AdControllerTest : public ::testing::Test {
protected:
    // The delegate is static and so outlives any one engine; clearing it here keeps callbacks of
    // an earlier test out of this one. The unit ids are set before the first frame, hence before
    // the first poll can ask for an ad.
    AdControllerTest() {
        GoogleMobileAdController::OnDidCloseRewardVideoSuccess.Clear();
        engine.SetFrameTime(0.25f);
        ads.AdRewardIdAndroid = "reward-unit";
        ads.AdInterstitialIdAndroid = "interstitial-unit";
    }
    // Recorder's lambdas hold a pointer to this fixture, so none may stay in the static delegate
    // once the fixture is gone.
    ~AdControllerTest() override { GoogleMobileAdController::OnDidCloseRewardVideoSuccess.Clear(); }

    // From a fresh timer: runs up to the poll and lets both requested ads load.
    void LoadBoth() {
        // Twenty frames of 0.25 s reach the poll exactly; with time already on the timer the poll
        // would come sooner. A failed ASSERT leaves only this helper, and the calling test runs
        // on.
        engine.Advance(kFramesPerPoll);
        ASSERT_EQ(service.FillPendingLoads(), 2);
    }
    // Each call appends one entry, so comparing outcomes with a list checks the number of
    // deliveries as well as their values.
    GoogleMobileAdControllerDelegate Recorder() {
        return [this](bool complete) { outcomes.push_back(complete); };
    }

    // The engine must stay declared first: service and ads are references to objects it holds, and
    // their initialisers use it.
    Engine engine{{.echoLog = false}, HeadlessServices()};
    SimulatedAdService& service = static_cast<SimulatedAdService&>(engine.ads());
    GoogleMobileAdController& ads = engine.CreateObject("Ads").AddComponent<GoogleMobileAdController>();
    std::vector<bool> outcomes;
};

class PollTimingTest : public AdControllerTest, public ::testing::WithParamInterface<float> {};

TEST_P(PollTimingTest, NothingLoadsBeforeTheFrameThatReachesFiveSeconds) {
    const float frame = GetParam();
    // Gives 20, 40, 50 and 100 frames for the four lengths. The loop below runs one frame fewer
    // and expects no request. 0.1 and 0.05 have no exact float form, so they also test that
    // rounding in the summed time does not shift the poll by a frame.
    const int frames = static_cast<int>(5.0f / frame);
    for (int i = 1; i < frames; ++i) {
        engine.Step(frame);
        ASSERT_EQ(service.pendingLoads(), 0) << "frame " << i;
        ASSERT_FALSE(ads.HasRewardVideoAD());
    }
    engine.Step(frame);
    EXPECT_EQ(service.pendingLoads(), 2) << "the poll fires on the frame that reaches 5.0";
    EXPECT_FLOAT_EQ(ads.timer, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, PollTimingTest, ::testing::Values(0.25f, 0.125f, 0.1f, 0.05f));

// The poll counts game time, which a stall does not run beyond a quarter second per frame.
TEST_F(AdControllerTest, ThePollCountsGameTimeNotTheLengthOfStalls) {
    // With each 1.5 s step counted as 0.25 s, polls fall on frames 20 and 40. If the full length
    // counted, the timer would pass five seconds on frame 4 (4 x 1.5 = 6.0).
    std::vector<int> pollFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        engine.Step(1.5f);
        if (service.pendingLoads() > 0) pollFrames.push_back(frame);
        // Runs after the check on each frame; requests left pending would make every later frame
        // look like a poll.
        service.FailPendingLoads("no fill");  // so that every poll asks again
    }
    EXPECT_EQ(pollFrames, (std::vector<int>{20, 40}));
}

TEST_F(AdControllerTest, AVideoClosedBeforeTheRewardDeliversFalseOnTheNextFrame) {
    LoadBoth();
    ads.ShowRewardBasedVideo(Recorder());
    EXPECT_TRUE(ads.isRewardVideoPlaying);
    // Closed without EarnReward, so the outcome must be false. The playing flag drops within this
    // call, while the callback waits for the next step.
    ASSERT_EQ(service.CloseShownAds(), 1);
    EXPECT_FALSE(ads.isRewardVideoPlaying);
    EXPECT_TRUE(outcomes.empty()) << "delivered on the frame loop, not by the event";
    engine.Step();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // Further frames would reveal an outcome that is delivered again.
    engine.Advance(3);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(AdControllerTest, EachClosedVideoDeliversItsOutcomeExactlyOnce) {
    LoadBoth();
    ads.ShowRewardBasedVideo(Recorder());
    ASSERT_EQ(service.EarnReward(), 1);
    ASSERT_EQ(service.CloseShownAds(), 1);
    engine.Step();
    engine.Step();
    EXPECT_EQ(outcomes, std::vector<bool>{true});

    // The two steps above already used 2 of the 20 frames to the next poll. Only the video is
    // requested then, because the interstitial was never shown and is still loaded.
    engine.Advance(kFramesPerPoll - 2);  // the next poll reloads the closed video
    ASSERT_EQ(service.FillPendingLoads(), 1);
    ads.ShowRewardBasedVideo(Recorder());
    EXPECT_FALSE(ads.isRewardVideoComplete) << "each show starts without a reward";
    ASSERT_EQ(service.CloseShownAds(), 1);
    engine.Step();
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
}

TEST_F(AdControllerTest, ShowingWhatIsNotLoadedOnlyLogs) {
    LogCapture log(engine.log());
    // No frame has run yet, so no poll has made a rewarded ad. The second call, a frame later, is
    // still ahead of the first poll and must log the same line.
    ads.ShowRewardBasedVideo(Recorder());  // before its object exists
    engine.Step();
    ads.ShowRewardBasedVideo(Recorder());
    ads.ShowInterstitial();
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{LogLevel::Info, "Reward based video ad is not ready yet"},
                                                 {LogLevel::Info, "Reward based video ad is not ready yet"},
                                                 {LogLevel::Info, "Interstitial is not ready yet"}}));
    // Raises the completion flag by hand with no video closed. The outcomes stay empty only if the
    // two refused shows above did not keep their callbacks.
    ads.callbackRewarVideoComplete = true;  // even a stray close finds no callback of these
    engine.Advance(kFramesPerPoll);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(service.isShowing());
}

class AdOnShowTest : public AdControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdOnShowTest, IsNotReplacedAndTheNextLoadWaitsForItsClose) {
    const bool video = GetParam();
    LogCapture log(engine.log());
    LoadBoth();
    if (video) ads.ShowRewardBasedVideo(Recorder());
    else ads.ShowInterstitial();
    // Compared after the polls to see that the same object is still held. This applies in the
    // video case too, where the interstitial is loaded but not on screen.
    const auto shownInterstitial = ads.interstitial;
    engine.Advance(3 * kFramesPerPoll);  // three polls while the ad is on screen
    EXPECT_EQ(service.pendingLoads(), 0) << "nothing loads while an ad is on show";
    EXPECT_EQ(ads.interstitial, shownInterstitial) << "the interstitial object stays";
    EXPECT_TRUE(service.isShowing()) << "the ad on show stays on screen";

    ASSERT_EQ(service.CloseShownAds(), 1);
    engine.Advance(kFramesPerPoll);
    EXPECT_TRUE(log.Contains(video ? "HandleRewardBasedVideoClosed event received" : "HandleInterstitialClosed event received"));
    // One request, not two: the ad that was not shown is still loaded and is not asked for again.
    EXPECT_EQ(service.FillPendingLoads(), 1) << "the closed ad is loaded again at the poll after its close";
    EXPECT_TRUE(ads.HasRewardVideoAD());
    EXPECT_TRUE(ads.HasInterstitialAD());
}

INSTANTIATE_TEST_SUITE_P(Ads, AdOnShowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return std::string(p.param ? "RewardedVideo" : "Interstitial"); });

TEST_F(AdControllerTest, ServiceEventsReachTheLogOnlyOnTheFrameLoopInArrivalOrder) {
    LogCapture log(engine.log());
    std::mutex mutex;
    std::vector<std::thread::id> writers;
    // Records the thread that writes each line. The mutex is there because a line written from the
    // wrong thread, the very thing tested for, would otherwise race on the vector.
    engine.log().AddSink([&](const LogLine&) {
        std::lock_guard lock(mutex);
        writers.push_back(std::this_thread::get_id());
    });
    engine.Advance(kFramesPerPoll);
    ASSERT_EQ(service.FailPendingLoads("no fill"), 2);
    EXPECT_TRUE(log.lines().empty()) << "handed over, not written, by the service's thread";
    // No frame runs between the failures and this call, so the call itself has to write the
    // waiting lines before its own.
    ads.ShowRewardBasedVideo(Recorder());  // a line of the frame loop's own comes after them
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{
                              {LogLevel::Info, "HandleRewardBasedVideoFailedToLoad event received with message: no fill"},
                              {LogLevel::Info, "HandleInterstitialFailedToLoad event received with message: no fill"},
                              {LogLevel::Info, "Reward based video ad is not ready yet"},
                          }));

    // Both loads failed, so this poll requests both again, and the fill that follows makes them
    // showable.
    engine.Advance(kFramesPerPoll);
    service.FillPendingLoads();
    ads.ShowRewardBasedVideo(Recorder());
    service.EarnReward("gems", 2.5);
    service.CloseShownAds();
    ads.ShowInterstitial();
    service.CloseShownAds();
    // One step is enough to bring out whatever is still queued, and the lines must follow the
    // order in which the events were raised.
    engine.Step();
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{
                              {LogLevel::Info, "HandleRewardBasedVideoLoaded event received"},
                              {LogLevel::Info, "HandleInterstitialLoaded event received"},
                              {LogLevel::Info, "HandleRewardBasedVideoOpened event received"},
                              {LogLevel::Info, "HandleRewardBasedVideoRewarded event received for 2.5 gems"},
                              {LogLevel::Info, "HandleRewardBasedVideoClosed event received"},
                              {LogLevel::Info, "HandleInterstitialOpened event received"},
                              {LogLevel::Info, "HandleInterstitialClosed event received"},
                          }));
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    std::lock_guard lock(mutex);
    for (const auto& id : writers) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AdControllerTest, ARewardOfAWholeAmountIsWrittenWithoutDecimals) {
    LogCapture log(engine.log());
    LoadBoth();
    ads.ShowRewardBasedVideo(Recorder());
    // 1.0 must appear as "1", while the test above expects 2.5 to keep its fraction.
    service.EarnReward("coins", 1.0);
    engine.Step();
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoRewarded event received for 1 coins"));
}

TEST_F(AdControllerTest, TheControllerSurvivesASceneChange) {
    // The new scene's template sets nothing but a name, so the Ads object can be found afterwards
    // only if it was carried over.
    engine.ChangeScene(Template{.name = "NextScene"});
    engine.Step();
    EXPECT_EQ(GoogleMobileAdController::Instance(), &ads);
    EXPECT_NE(engine.Find("Ads"), nullptr);
}

// The manual service, with a hook that runs when the controller makes an interstitial: in the middle
// of its poll, where a real service's thread may deliver an event at any moment.
class HookedAdService final : public AdService {
public:
    void Initialize(std::function<void()> onComplete) override { inner.Initialize(std::move(onComplete)); }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override {
        // The hook is emptied before it runs, so it fires for one creation only, and it runs on
        // the caller's thread before the new interstitial exists.
        if (auto hook = std::exchange(onCreateInterstitial, nullptr)) hook();
        return inner.CreateInterstitial(adUnitId);
    }
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) override { return inner.CreateRewarded(adUnitId); }

    SimulatedAdService inner{SimulatedAdService::Settings{.manual = true}};
    std::function<void()> onCreateInterstitial;
};

TEST(AdControllerCloseLine, AVideoClosingDuringThePollIsLoggedBeforeItsOutcomeIsDelivered) {
    auto owned = std::make_unique<HookedAdService>();
    // Taken before ownership moves into the engine's services; the object itself stays where it is
    // on the heap, so the reference remains valid.
    HookedAdService& service = *owned;
    EngineServices services = HeadlessServices();
    services.ads = std::move(owned);
    Engine engine{{.echoLog = false}, std::move(services)};
    engine.SetFrameTime(0.25f);
    LogCapture log(engine.log());
    auto& ads = engine.CreateObject("Ads").AddComponent<GoogleMobileAdController>();
    engine.Advance(kFramesPerPoll);
    ASSERT_EQ(service.inner.FillPendingLoads(), 2);

    ads.ShowInterstitial();  // shown and closed, so that the next poll makes a fresh interstitial
    ASSERT_EQ(service.inner.CloseShownAds(), 1);
    std::vector<bool> closeLoggedBefore;
    ads.ShowRewardBasedVideo([&](bool) { closeLoggedBefore.push_back(log.Contains("HandleRewardBasedVideoClosed event received")); });
    // Closes the video from inside the poll. Had the hook never run, the video would stay open,
    // closeLoggedBefore would stay empty and the final check would fail.
    service.onCreateInterstitial = [&] { ASSERT_EQ(service.inner.CloseShownAds(), 1); };
    engine.Advance(kFramesPerPoll);
    EXPECT_EQ(closeLoggedBefore, std::vector<bool>{true});
}

TEST(AdControllerInstance, ReadingItWithoutAControllerCreatesTheNamedObject) {
    Engine engine{{.echoLog = false}, HeadlessServices()};
    GoogleMobileAdController* made = GoogleMobileAdController::Instance();
    ASSERT_NE(made, nullptr);
    GameObject* object = engine.Find("GoogleMobileAdController");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<GoogleMobileAdController>(), made);
    // A controller made on demand has no unit ids, since nobody has set them.
    EXPECT_TRUE(made->AdRewardIdAndroid.empty());
    EXPECT_EQ(GoogleMobileAdController::Instance(), made) << "made once";

    auto& second = engine.CreateObject("SecondAds").AddComponent<GoogleMobileAdController>();
    // The object is marked for destruction as soon as the component is added, without a frame in
    // between, and the first controller stays the instance.
    EXPECT_TRUE(second.gameObject().destroyPending()) << "a second controller removes itself";
    EXPECT_EQ(GoogleMobileAdController::Instance(), made);
}

}  // namespace
}  // namespace ws
