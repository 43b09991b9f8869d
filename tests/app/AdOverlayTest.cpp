// The ad overlay in the window: it shows over everything while an ad runs, takes the close button's
// timing from the kind of ad, and grants a rewarded video's reward only after its countdown.
#include <gtest/gtest.h>

#include <memory>

#include "app/AdOverlay.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TouchRouter.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/SimulatedAdService.h"

namespace ws::app {
namespace {

// Shows simulated ads under a running engine and checks what AdOverlay does with the screen:
// whether its canvas is active, which control a touch reaches, when the close button appears and
// what it says. Ads are loaded through the service and shown, the engine is advanced past or short
// of a time limit, and the close button is clicked as a player would. The overlay is built from
// the engine and the service, so the members must keep their order: engine, service, overlay.
class AdOverlayTest : public ::testing::Test {
protected:
    AdOverlayTest() : service(static_cast<SimulatedAdService&>(engine.ads())), overlay(AdOverlay::Create(engine, service)) {
        engine.SetFrameTime(0.1f);
        engine.Step();
    }
    GameObject& canvas() { return *overlay.gameObject().Find("Canvas"); }
    GameObject& close() { return *overlay.gameObject().Find("Canvas/CloseBtn"); }
    std::string closeLabel() { return close().Find("Label")->GetComponent<Text>()->text; }

    // Load only queues a request; filling it here makes the ad ready to show on return.
    template <class Ad>
    std::shared_ptr<Ad> Loaded(std::shared_ptr<Ad> ad) {
        ad->Load({});
        service.FillPendingLoads();
        return ad;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    SimulatedAdService& service;
    AdOverlay& overlay;
};

TEST_F(AdOverlayTest, AnInterstitialCoversTheGameAndOffersCloseAfterThreeSeconds) {
    auto& game = engine.CreateObject("Game");
    auto& play = engine.CreateObject("PlayBtn", &game).AddComponent<Button>();
    // Covers the point (200, 200) probed below, so the same touch tells whether the game or the
    // overlay receives it.
    play.rect = {0, 0, 414, 736};
    EXPECT_FALSE(canvas().activeSelf());
    auto ad = Loaded(service.CreateInterstitial("i"));
    int closed = 0;
    ad->OnAdClosed.Add([&] { ++closed; });
    ad->Show();
    engine.Step();
    EXPECT_TRUE(canvas().activeInHierarchy());
    EXPECT_NE(ControlAt(engine, {200, 200}), &play) << "the overlay takes every touch";
    // With the one 0.1 s step before it this makes 2.9 s, just short of the three seconds; the
    // next 0.3 s brings it to 3.2 s.
    engine.AdvanceSeconds(2.8);
    EXPECT_FALSE(close().activeSelf());
    engine.AdvanceSeconds(0.3);
    ASSERT_TRUE(close().activeInHierarchy());
    EXPECT_EQ(ControlAt(engine, {200, 200}), close().GetComponent<Button>());
    close().GetComponent<Button>()->Click();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(canvas().activeSelf());
    EXPECT_EQ(ControlAt(engine, {200, 200}), &play);
}

TEST_F(AdOverlayTest, ARewardedVideoGrantsItsRewardOnlyAfterTheCountdown) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "closed early" : "watched");
        auto ad = Loaded(service.CreateRewarded("r"));
        int rewards = 0, closed = 0;
        ad->OnUserEarnedReward.Add([&](const AdReward&) { ++rewards; });
        ad->OnAdClosed.Add([&] { ++closed; });
        ad->Show();
        engine.Step();
        ASSERT_TRUE(close().activeInHierarchy());
        EXPECT_EQ(closeLabel(), "Close (no reward)");
        // Together with the step above, 4.6 s or 5.2 s have passed, one on each side of the
        // countdown's end. Both rounds use the same overlay, so the second also shows that nothing
        // is left from the first.
        engine.AdvanceSeconds(early ? 4.5 : 5.1);
        EXPECT_EQ(closeLabel(), early ? "Close (no reward)" : "Close");
        close().GetComponent<Button>()->Click();
        EXPECT_EQ(rewards, early ? 0 : 1);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(canvas().activeSelf());
    }
}

}  // namespace
}  // namespace ws::app
