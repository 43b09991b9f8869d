// Ad pacing: interstitials by a count of tries, the reward's count adjustment and level skip, and the
// rewarded-video popup's wait for a video.
#include <gtest/gtest.h>

#include <vector>

#include "ads/AdManager.h"
#include "ads/GoogleMobileAdController.h"
#include "core/Channel.h"
#include "flow/LevelLoader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/SimulatedAdService.h"
#include "ui/ButtonClickHandler.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Drives an AdManager and the ad controller on a headless engine with a simulated ad service, in
// fixed quarter-second frames so that every wait can be counted exactly. A test usually runs to
// the controller's poll, has the service fill or fail the pending loads, then calls the manager
// and checks its try count, whether an ad is showing, or which popup group is active. The reward
// channel is static and outlives a test, so the fixture clears it at both ends.
constexpr int kFramesPerPoll = 20;  // at 0.25 s a frame

class AdManagerTest : public ::testing::Test {
protected:
    AdManagerTest() {
        GoogleMobileAdController::OnDidCloseRewardVideoSuccess.Clear();
        engine.SetFrameTime(0.25f);
        manager.showVideoBtn = &videoGroup;
        manager.showLoadingBtn = &loadingGroup;
        manager.showErrorBtn = &errorGroup;
        // This frame counts towards the first poll, which is why PollAndAnswer advances only 19
        // more: 20 frames of 0.25 s make 5 s.
        engine.Step();
    }
    ~AdManagerTest() override { GoogleMobileAdController::OnDidCloseRewardVideoSuccess.Clear(); }

    // Runs to the controller's next poll (from a fresh timer) and answers both loads.
    void PollAndAnswer(bool fill) {
        engine.Advance(kFramesPerPoll - 1);
        // The two loads are the interstitial and the rewarded video. A failed ASSERT here leaves
        // only this helper; the calling test carries on.
        ASSERT_EQ(fill ? service.FillPendingLoads() : service.FailPendingLoads("no fill"), 2);
    }
    // Which groups are shown: video, loading, error.
    std::vector<bool> Groups() const { return {videoGroup.activeSelf(), loadingGroup.activeSelf(), errorGroup.activeSelf()}; }

    // Members are built in declaration order, so the engine must stay first: everything below is a
    // reference into it.
    Engine engine{{.echoLog = false}, HeadlessServices()};
    SimulatedAdService& service = static_cast<SimulatedAdService&>(engine.ads());
    GoogleMobileAdController& ads = engine.CreateObject("Ads").AddComponent<GoogleMobileAdController>();
    GameObject& videoGroup = engine.CreateObject("WatchVideo");
    GameObject& loadingGroup = engine.CreateObject("Loading");
    GameObject& errorGroup = engine.CreateObject("Error");
    AdManager& manager = engine.CreateObject("AdManager").AddComponent<AdManager>();
};

const std::vector<bool> kVideo{true, false, false};
const std::vector<bool> kLoading{false, true, false};
const std::vector<bool> kError{false, false, true};

struct TryCase {
    int threshold;
    int countBefore;
    bool interstitialLoaded;
    int countAfter;
    bool shown;
};

class PacingTest : public AdManagerTest, public ::testing::WithParamInterface<TryCase> {};

// The try is counted first and then held against the threshold. From 5 with threshold 6 the count
// reaches 6: a loaded ad is shown and the count returns to 0, otherwise it stays at 6. From 6 it
// reaches 7 and still shows, so the comparison must be "at least", not "equal".
TEST_P(PacingTest, ATryShowsAnInterstitialOnlyAtTheThresholdAndWhenLoaded) {
    const TryCase& c = GetParam();
    PollAndAnswer(c.interstitialLoaded);
    manager.maxTryAfterAdShow = c.threshold;
    manager.currentTotalTry = c.countBefore;
    manager.UsedTryNextLevelClick();
    EXPECT_EQ(manager.currentTotalTry, c.countAfter);
    EXPECT_EQ(service.isShowing(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Tries, PacingTest,
                         ::testing::Values(TryCase{6, 0, true, 1, false},   // try 1
                                           TryCase{6, 4, true, 5, false},   // try 5
                                           TryCase{6, 5, true, 0, true},    // try 6
                                           TryCase{6, 5, false, 6, false},  // try 6, nothing loaded
                                           TryCase{6, 6, true, 0, true},    // try 7, loaded by now
                                           TryCase{1, 0, true, 0, true},    // every try
                                           TryCase{1, 0, false, 1, false}));

TEST_F(AdManagerTest, AnInterstitialMissingAtTheSixthTryComesAtTheFirstTryAfterItLoads) {
    PollAndAnswer(false);
    for (int i = 0; i < 6; ++i) manager.UsedTryNextLevelClick();
    EXPECT_EQ(manager.currentTotalTry, 6);
    // A full 20 frames this time, as the poll timer started over at the last poll.
    engine.Advance(kFramesPerPoll);  // the next poll asks again
    ASSERT_EQ(service.FillPendingLoads(), 2);
    manager.UsedTryNextLevelClick();
    EXPECT_EQ(manager.currentTotalTry, 0);
    EXPECT_TRUE(service.isShowing());
}

struct RewardCase {
    int threshold;
    int countBefore;
    int countAfterReward;
};

// A reward caps the count at two below the threshold: with 6, counts of 5 and 6 drop to 4, while 4
// and 2 stay. The load that follows makes it 5 at most, still short of 6. With threshold 1 the cap
// is -1, and the load brings it to 0.
class RewardCountTest : public AdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardCountTest, NoInterstitialFollowsDirectlyOnAReward) {
    const RewardCase& c = GetParam();
    // An interstitial is loaded on purpose, so that its absence at the end is down to the count
    // and not to a missing ad.
    PollAndAnswer(true);
    manager.maxTryAfterAdShow = c.threshold;
    manager.currentTotalTry = c.countBefore;
    manager.UserRewardEarned();  // no button handler in this scene: only the count changes
    EXPECT_EQ(manager.currentTotalTry, c.countAfterReward);
    manager.UsedTryNextLevelClick();  // the skip's own load
    EXPECT_EQ(manager.currentTotalTry, c.countAfterReward + 1);
    EXPECT_FALSE(service.isShowing());
}

INSTANTIATE_TEST_SUITE_P(Rewards, RewardCountTest,
                         ::testing::Values(RewardCase{6, 5, 4}, RewardCase{6, 6, 4}, RewardCase{6, 4, 4}, RewardCase{6, 2, 2},
                                           RewardCase{1, 0, -1}));

class AdManagerRewardTest : public AdManagerTest {
protected:
    AdManagerRewardTest() {
        engine.CreateObject("Buttons").AddComponent<ButtonClickHandler>();
        // Level 3 is reported as the one in play, so a skip has to request 4; the second handler
        // records requests instead of loading anything.
        LevelLoader::GetCurrentLevelID.Add(HandlerKey{&requested, nullptr}, [] { return 3; });
        LevelLoader::LoadLevelByID.Add(HandlerKey{&requested, nullptr}, [this](int id) { requested.push_back(id); });
        PollAndAnswer(true);
        manager.currentTotalTry = 5;
    }
    std::vector<int> requested;
};

TEST_F(AdManagerRewardTest, AWatchedVideoSkipsToTheNextLevel) {
    manager.ShowVideo();
    service.EarnReward();
    service.CloseShownAds();
    // Closing the ad must not load the level by itself; the skip is expected in the next frame.
    EXPECT_TRUE(requested.empty());
    engine.Step();
    EXPECT_EQ(requested, std::vector<int>{4});
    EXPECT_EQ(manager.currentTotalTry, 4);
}

TEST_F(AdManagerRewardTest, AVideoClosedEarlyGrantsNothing) {
    manager.ShowVideo();
    service.CloseShownAds();
    // Two frames, one more than a granted skip needs, so a late request would be caught.
    engine.Advance(2);
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(manager.currentTotalTry, 5);
}

TEST_F(AdManagerTest, ShowVideoWithoutALoadedVideoDoesNothing) {
    // The video group is forced on although nothing is loaded, to show that ShowVideo leaves the
    // groups as they are.
    manager.SetBtnGroup(AdManager::btn::videoBtn);
    manager.ShowVideo();
    EXPECT_FALSE(service.isShowing());
    EXPECT_EQ(Groups(), kVideo);
}

TEST_F(AdManagerTest, ExactlyTheNamedGroupIsShown) {
    manager.SetBtnGroup(AdManager::btn::errorBtn);
    EXPECT_EQ(Groups(), kError);
    manager.SetBtnGroup(AdManager::btn::loadingBtn);
    EXPECT_EQ(Groups(), kLoading);
    // The value 7 names no group, and then all three must be hidden.
    manager.SetBtnGroup(static_cast<AdManager::btn>(7));
    EXPECT_EQ(Groups(), (std::vector<bool>{false, false, false}));
}

TEST_F(AdManagerTest, ThePopupOffersTheVideoOnlyWhenOneIsLoaded) {
    manager.DecidePopupBtn();
    // No load has been answered yet, and the popup goes straight to the error group, not to the
    // loading one.
    EXPECT_EQ(Groups(), kError);
    PollAndAnswer(true);
    manager.DecidePopupBtn();
    EXPECT_EQ(Groups(), kVideo);
}

TEST_F(AdManagerTest, TheWaitGivesUpAfterSevenPasses) {
    manager.TryAgainForAd();
    EXPECT_EQ(Groups(), kLoading);
    // One pass a second: 27 frames give 6.75 s and six passes, and the 28th frame completes the
    // seventh. The controller polls during this time, but its loads are never answered, so no
    // video turns up.
    engine.Advance(27);  // 6.75 s
    EXPECT_EQ(Groups(), kLoading);
    EXPECT_FLOAT_EQ(manager.timer, 6.0f);
    engine.Step();
    EXPECT_EQ(Groups(), kError);
    EXPECT_FLOAT_EQ(manager.timer, 7.0f);
}

TEST_F(AdManagerTest, AskingAgainRestartsTheWaitFromTheFirstPass) {
    manager.TryAgainForAd();
    engine.Advance(12);  // 3 passes
    manager.TryAgainForAd();
    EXPECT_FLOAT_EQ(manager.timer, 0.0f);
    // The first wait would have ended at frame 28, and this reaches frame 39, or 27 frames into
    // the second. Were both still running, the timer would have gone beyond 6.
    engine.Advance(27);
    EXPECT_EQ(Groups(), kLoading) << "the first wait would have given up by now";
    EXPECT_FLOAT_EQ(manager.timer, 6.0f) << "one wait, counting once a second";
    engine.Step();
    EXPECT_EQ(Groups(), kError);
}

TEST_F(AdManagerTest, AVideoArrivingDuringTheWaitIsOfferedAtTheNextCheck) {
    engine.Advance(kFramesPerPoll - 1);  // the poll has asked for a video
    ASSERT_EQ(service.pendingLoads(), 2);
    manager.TryAgainForAd();
    // Passes have run at 1, 2 and 3 s. The video arrives at 3.5 s, goes unnoticed at 3.75 s and is
    // found by the pass at 4 s, where the timer stops.
    engine.Advance(14);  // 3.5 s
    ASSERT_EQ(service.FillPendingLoads(), 2);
    engine.Step();
    EXPECT_EQ(Groups(), kLoading);
    engine.Step();  // the check of 4 s
    EXPECT_EQ(Groups(), kVideo);
    EXPECT_FLOAT_EQ(manager.timer, 4.0f);
}

}  // namespace
}  // namespace ws
