// The level-complete popup: star or shadow from the board's answer at each showing, and the two star sounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "flow/LevelInfo.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "ui/LevelCompletePopupShower.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Each test sets allStars, the answer the fixture gives on the IsCollectedAllStar channel, and
// then switches the popup on. The shower under test sits on the popup object itself, so activating
// that object is what triggers the choice between star and shadow.
class LevelCompletePopupShowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound = &engine.CreateObject("Sound").AddComponent<SoundManager>();
        // The handler reads the member when it is called, so a test can change the answer between
        // two showings.
        LevelInfo::IsCollectedAllStar.Add(HandlerKey{this, nullptr}, [this] { return allStars; });
        popup = &engine.CreateObject("Popup");
        // Switched off before the shower is added, so its first activation comes in ShowPopup,
        // when the references below are filled in.
        popup->SetActive(false);
        popup->AddComponent<AudioSource>();
        shower = &popup->AddComponent<LevelCompletePopupShower>();
        shower->StarToDisplay = &engine.CreateObject("Star", popup);
        shower->starShadowToDisplay = &engine.CreateObject("Shadow", popup);
        shower->allStarSuccesfullyColletedClip = std::make_shared<AudioClip>(AudioClip{"success", 1.0});
        shower->failedToCollectAllStarClip = std::make_shared<AudioClip>(AudioClip{"fail", 1.0});
    }
    void ShowPopup() {
        popup->SetActive(true);
        engine.Step();
    }
    bool StarShown() const { return shower->StarToDisplay->activeSelf(); }
    bool ShadowShown() const { return shower->starShadowToDisplay->activeSelf(); }
    // Both calls are made whatever the star state, so the returned list shows which of them the
    // shower let through, in call order.
    std::vector<std::string> SoundsOfBothCalls() {
        shower->SuccesStarAudio();
        shower->IsFailStarAudio();
        std::vector<std::string> out;
        for (const auto& p : static_cast<HeadlessAudio&>(engine.audio()).TakePlays()) out.push_back(p.clip);
        return out;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    SoundManager* sound = nullptr;
    GameObject* popup = nullptr;
    LevelCompletePopupShower* shower = nullptr;
    bool allStars = false;
};

TEST_F(LevelCompletePopupShowerTest, AllStarsShowTheStarAndSilenceTheMissedSound) {
    allStars = true;
    ShowPopup();
    EXPECT_TRUE(StarShown());
    EXPECT_FALSE(ShadowShown());
    EXPECT_EQ(SoundsOfBothCalls(), std::vector<std::string>{"success"});
}

TEST_F(LevelCompletePopupShowerTest, AMissedStarShowsTheShadowAndBothSoundsCanPlay) {
    ShowPopup();
    EXPECT_FALSE(StarShown());
    EXPECT_TRUE(ShadowShown());
    // The success call isn't tied to the stars; only the fail call depends on them.
    EXPECT_EQ(SoundsOfBothCalls(), (std::vector<std::string>{"success", "fail"}));
}

TEST_F(LevelCompletePopupShowerTest, SoundOffSilencesBoth) {
    ShowPopup();
    sound->audioValue = 0;
    EXPECT_TRUE(SoundsOfBothCalls().empty());
}

TEST_F(LevelCompletePopupShowerTest, HidingHidesTheStarAndShowingAgainAsksAfresh) {
    allStars = true;
    ShowPopup();
    popup->SetActive(false);
    // This reads the star's own flag, so an inactive parent alone would not satisfy it.
    EXPECT_FALSE(StarShown());

    allStars = false;
    // No frame is stepped here, so the new answer must be applied during activation itself.
    popup->SetActive(true);
    EXPECT_FALSE(StarShown());
    EXPECT_TRUE(ShadowShown());
    EXPECT_FALSE(shower->starStatus);
}

}  // namespace
}  // namespace ws
