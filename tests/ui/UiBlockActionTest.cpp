// The menu press blocks: which units press them, when they act, and how their top moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/LevelLoader.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Trigger.h"
#include "ui/ButtonClickHandler.h"
#include "ui/UIScreenManager.h"
#include "ui/UiBlockAction.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// A block with a movable top stands at the origin and a unit is moved onto it or away, while
// handlers on OpenScreen and LoadLevelByID write each request into actions as text. Tests compare
// that list and the top's height over time: 0.2 is the raised position and 0 the pressed one.
class UiBlockActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& handlerObject = engine.CreateObject("Handler");
        handlerObject.AddComponent<AudioSource>();
        handlerObject.AddComponent<ButtonClickHandler>().PlayBtnClip = std::make_shared<AudioClip>(AudioClip{"play", 0.2});
        UIScreenManager::OpenScreen.Add(HandlerKey{this, nullptr}, [this](UiScreens s) { actions.push_back(ToString(s)); });
        LevelLoader::LoadLevelByID.Add(HandlerKey{this, nullptr}, [this](int id) { actions.push_back("load " + std::to_string(id)); });

        auto& block = engine.CreateObject("Block");
        block.AddComponent<BoxCollider>().SetTrigger(true);
        action = &block.AddComponent<UiBlockAction>();
        top = &engine.CreateObject("Top", &block);
        top->SetLocalPosition({0.0f, 0.2f, 0.0f});
        action->ButtonTop = top;

        unit = &engine.CreateObject("Unit");
        unit->AddComponent<BoxCollider>();
        // The unit starts well away from the block, and one frame runs like that, so moving it to
        // the origin later is a fresh entry.
        unit->SetPosition({10.0f, 0.0f, 0.0f}, Motion::Jump);
        engine.Step();
    }
    void UnitEnters(const std::string& tag) {
        // The tag is set before the move, so it is already in place when the block notices the
        // entry.
        unit->SetTag(tag);
        unit->SetPosition({0.0f, 0.0f, 0.0f}, Motion::Jump);
    }
    void UnitLeaves() { unit->SetPosition({10.0f, 0.0f, 0.0f}, Motion::Jump); }
    float TopHeight() const { return top->localPosition().y; }
    // Taking the plays also clears them, so each call counts only the sounds since the previous
    // one.
    std::size_t Sounds() { return static_cast<HeadlessAudio&>(engine.audio()).TakePlays().size(); }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    UiBlockAction* action = nullptr;
    GameObject* top = nullptr;
    GameObject* unit = nullptr;
    std::vector<std::string> actions;
};

TEST_F(UiBlockActionTest, ThePlayerUnitPressesAndTheBlockActsOnceTheTopIsDown) {
    const std::vector<std::pair<UIBlockType, std::string>> cases = {
        {UIBlockType::play, "load 0"},
        {UIBlockType::levelSelect, "LevelSelectPage_0"},
        {UIBlockType::setting, "SettingUIPage_0"},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(expected);
        action->MyType = type;
        actions.clear();
        UnitEnters("Player");
        engine.Step();  // the entry is seen
        // The press is still under way after 0.1 s, with the top above 0 and no action. After
        // another 0.15 s it must be finished, with exactly one action.
        engine.AdvanceSeconds(0.1);
        EXPECT_TRUE(actions.empty()) << "acts only when the press ends";
        EXPECT_GT(TopHeight(), 0.0f);
        engine.AdvanceSeconds(0.15);
        EXPECT_EQ(actions, std::vector<std::string>{expected});
        EXPECT_FLOAT_EQ(TopHeight(), 0.0f) << "stays down while the unit stands on it";
        EXPECT_EQ(Sounds(), 1u);

        UnitLeaves();
        // Leaving brings the top back up within 0.3 s, which also gives the next case its raised
        // starting position.
        engine.AdvanceSeconds(0.3);
        EXPECT_FLOAT_EQ(TopHeight(), 0.2f);
    }
}

TEST_F(UiBlockActionTest, OtherTagsDoNotPressButAnyLeavingRaisesTheTop) {
    // The top is placed down by hand, since at its raised height neither the ignored entry nor the
    // rise on leaving could be told apart from no movement.
    top->SetLocalPosition({0.0f, 0.0f, 0.0f});
    UnitEnters("Enemy");
    engine.AdvanceSeconds(0.5);
    EXPECT_TRUE(actions.empty());
    EXPECT_FLOAT_EQ(TopHeight(), 0.0f) << "nothing moved it";

    UnitLeaves();
    engine.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(TopHeight(), 0.2f);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(Sounds(), 0u);
}

TEST_F(UiBlockActionTest, APressFromTheInterfaceGoesDownActsAndComesBackUp) {
    action->MyType = UIBlockType::levelSelect;
    action->BtnPressed(true);
    // Stepping stops at the first frame with an action, so the height can be checked at that very
    // moment. The limit of 60 frames turns a press that never acts into a failed check, not an
    // endless loop.
    for (int frame = 0; frame < 60 && actions.empty(); ++frame) engine.Step();
    ASSERT_EQ(actions, std::vector<std::string>{"LevelSelectPage_0"});
    EXPECT_FLOAT_EQ(TopHeight(), 0.0f) << "acts with the top down";
    EXPECT_EQ(Sounds(), 1u);
    engine.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(TopHeight(), 0.2f);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(UiBlockActionTest, AnUnknownTypeMovesTheTopButDoesNothing) {
    action->MyType = static_cast<UIBlockType>(3);
    // Passing false leaves the top down even after half a second, whereas true in the previous
    // test brings it back up.
    action->BtnPressed(false);
    engine.AdvanceSeconds(0.5);
    EXPECT_FLOAT_EQ(TopHeight(), 0.0f);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(Sounds(), 0u);
}

}  // namespace
}  // namespace ws
