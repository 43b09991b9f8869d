// Floor switches and their followers: on and off per entry and exit, the sound on entry only, the
// colours, the configured action lists, and a follower left without a switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectScene.h"
#include "objects/SwitchEffect.h"
#include "objects/SwitchToggle.h"
#include "platform/Render.h"

namespace ws {
namespace {

constexpr Color kGreen{0, 1, 0, 1};

// A reacting object's operations, as action lists name them; notes each call.
class Lamp : public Component {
public:
    std::vector<std::string>* calls = nullptr;
    void TurnOn() { calls->push_back("on"); }
    void TurnOff() { calls->push_back("off"); }
};

class SwitchTest : public ::testing::Test, protected test::ObjectScene {
protected:
    SwitchTest() { EffectPool(); }

    SwitchToggle& Switch(std::size_t materials = 2) {
        GameObject& o = Volume("Switch", {0, 0, 0});
        auto& renderer = o.AddComponent<MeshRenderer>();
        renderer.materials.resize(materials);
        // Set before it is enabled, as the level author does.
        o.SetActive(false);
        auto& sw = o.AddComponent<SwitchToggle>();
        sw.MyColor = kGreen;
        sw.myMeshRenderer = &renderer;
        o.SetActive(true);
        return sw;
    }

    // A follower of the switch whose on and off lists turn a lamp on and off.
    SwitchEffect& Follower(SwitchToggle* sw) {
        GameObject& o = engine.CreateObject("Follower");
        o.SetActive(false);
        auto& lamp = o.AddComponent<Lamp>();
        lamp.calls = &calls;
        auto& effect = o.AddComponent<SwitchEffect>();
        effect.MySwitch = sw;
        effect.MyRenderer = &o.AddComponent<MeshRenderer>();
        effect.SwitchTurnOn.Add<&Lamp::TurnOn>(lamp, "TurnOn");
        effect.SwitchTurnOff.Add<&Lamp::TurnOff>(lamp, "TurnOff");
        o.SetActive(true);
        return effect;
    }

    std::vector<std::string> calls;
};

TEST_F(SwitchTest, EveryEntryTurnsOnAndEveryExitTurnsOffWithTheSoundOnEntryOnly) {
    SwitchToggle& sw = Switch();
    Follower(&sw);
    GameObject& first = Unit("First", {-5, 0, 0});
    GameObject& second = Unit("Second", {5, 0, 0});
    engine.Step();

    // Four frames a move: a clip started again within 50 ms is heard once, louder, so the entries are
    // spaced further apart than that to be heard one by one.
    const auto step = [&](GameObject& unit, Vec3 to) {
        unit.SetPosition(to, Motion::Jump);
        for (int frame = 0; frame < 4; ++frame) engine.Step();
    };
    step(first, {0, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"on"}));
    step(second, {0, 0, 0});
    step(first, {-5, 0, 0});  // the first leaves while the second still stands on it
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "on", "off"}));
    step(second, {5, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "on", "off", "off"}));
    EXPECT_EQ(Count(Heard(), "switchOn"), 2);

    calls.clear();
    first.SetPosition({5, 0, 0});  // slides straight across in one frame
    engine.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(Count(Heard(), "switchOn"), 3);
}

TEST_F(SwitchTest, AUnitThatDiesOnTheSwitchTurnsItOff) {
    SwitchToggle& sw = Switch();
    Follower(&sw);
    GameObject& unit = Unit("Unit", {0, 0, 0});
    engine.Step();
    ASSERT_EQ(calls, (std::vector<std::string>{"on"}));
    unit.SetActive(false);  // as its death leaves it
    engine.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SwitchTest, SwitchColoursItsSecondMaterialAndItsFollowersFirst) {
    SwitchToggle& sw = Switch();
    SwitchEffect& follower = Follower(&sw);
    EXPECT_EQ(sw.myMeshRenderer->materials[1].color, kGreen);
    EXPECT_EQ(sw.myMeshRenderer->materials[0].color, Color{}) << "its own material keeps the look";
    EXPECT_EQ(follower.MyRenderer->material().color, kGreen);
    EXPECT_TRUE(log.lines().empty());

    test::ObjectScene other;
    GameObject& o = other.Volume("Plain", {0, 0, 0});
    o.SetActive(false);
    auto& plain = o.AddComponent<SwitchToggle>();
    plain.myMeshRenderer = &o.AddComponent<MeshRenderer>();  // one material only
    o.SetActive(true);
    ASSERT_EQ(other.log.lines().size(), 1u);
    EXPECT_EQ(other.log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(other.log.lines()[0].text.find("SwitchToggle on Plain"), std::string::npos);
}

TEST_F(SwitchTest, DisabledFollowerLeavesTheSwitchAndReturnsOnceWhenEnabled) {
    SwitchToggle& sw = Switch();
    SwitchEffect& follower = Follower(&sw);
    GameObject& unit = Unit("Unit", {-5, 0, 0});
    engine.Step();

    follower.SetEnabled(false);
    unit.SetPosition({5, 0, 0});
    engine.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(sw.SwitchOn.HasHandlers());

    follower.SetEnabled(true);
    unit.SetPosition({-5, 0, 0});
    engine.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SwitchTest, FollowerWithoutASwitchReportsItAndDoesNothing) {
    SwitchToggle& sw = Switch();
    Follower(nullptr);
    GameObject& unit = Unit("Unit", {-5, 0, 0});
    engine.Step();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              (LogLine{LogLevel::Error, "SwitchEffect on Follower: MySwitch is not set, it follows no switch"}));

    unit.SetPosition({5, 0, 0});
    engine.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(sw.SwitchOn.HasHandlers());
}

}  // namespace
}  // namespace ws
