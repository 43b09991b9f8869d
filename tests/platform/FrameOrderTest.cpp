// One frame's work runs in the order Engine.h writes down: start, update, routines, tweens, triggers, destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Trigger.h"
#include "platform/Tween.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

std::vector<std::string> gOrder;

struct Stage : Component {
    Ref<GameObject> mover;
    Ref<GameObject> doomed;
    bool armed = false;

    Routine Resume() {
        co_await Wait(0.0);
        gOrder.push_back("routine");
    }
    void OnStart() override { gOrder.push_back("start"); }
    void OnUpdate() override {
        gOrder.push_back("update");
        if (!armed) return;
        armed = false;
        // Everything below lands in the next frame's phases.
        StartRoutine(Resume());
        engine().tweens().Move(*mover, Vec3(5, 0, 0), 0.0f).OnComplete([] { gOrder.push_back("tween"); });
        doomed->Destroy();
    }
};

struct Sensor : Component {
    void OnTriggerEnter(GameObject&) override { gOrder.push_back("trigger"); }
};

struct Doomed : Component {
    void OnDisable() override { gOrder.push_back("disable"); }
    void OnDestroy() override { gOrder.push_back("destroy"); }
};

TEST(FrameOrderTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    gOrder.clear();
    Engine engine({.echoLog = false}, HeadlessServices());
    auto& trigger = engine.CreateObject("trigger");
    trigger.SetPosition({5, 0, 0});
    trigger.AddComponent<BoxCollider>().isTrigger = true;
    trigger.AddComponent<Sensor>();
    auto& mover = engine.CreateObject("mover");
    mover.AddComponent<BoxCollider>();
    auto& doomed = engine.CreateObject("doomed");
    doomed.AddComponent<Doomed>();
    auto& stage = engine.CreateObject("stage").AddComponent<Stage>();
    stage.mover = &mover;
    stage.doomed = &doomed;

    engine.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"start", "update"}));
    gOrder.clear();
    stage.armed = true;
    engine.Step();  // the update arms a routine, a tween and a destruction
    EXPECT_EQ(gOrder, (std::vector<std::string>{"update", "disable", "destroy"})) << "destruction comes at the end of the frame";
    gOrder.clear();
    engine.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"update", "routine", "tween", "trigger"}));
}

}  // namespace
}  // namespace ws
