// One frame's work runs in the order Engine.h writes down: start, update, tweens, routines, triggers,
// destruction, render, present, captures, audio; what a phase starts moves from the next frame.
#include <gtest/gtest.h>

#include <memory>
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

// The backends of a window, noting when the engine calls them.
struct OrderDisplay final : Display {
    bool Open(const WindowSettings&, std::string&) override { return true; }
    void Close() override {}
    bool isOpen() const override { return true; }
    int drawableWidth() const override { return minimized ? 0 : 414; }
    int drawableHeight() const override { return minimized ? 0 : 736; }
    void Present() override { gOrder.push_back("present"); }
    std::vector<DisplayEvent> TakeEvents() override { return {}; }
    bool minimized = false;
};

struct OrderRenderer final : Renderer {
    void Render(Engine&, int, int) override { gOrder.push_back("render"); }
    bool WritePng(Engine&, const std::string&, int, int, PictureFile) override { return true; }
    void SetDebugGrid(bool) override {}
    bool debugGrid() const override { return false; }
};

struct OrderScreen final : ScreenBackend {
    int width() const override { return 414; }
    int height() const override { return 736; }
    void CaptureScreenshot(const std::string&, int) override {}
    void FrameDrawn(Engine&) override { gOrder.push_back("capture"); }
};

struct OrderAudio final : AudioBackend {
    void Play(AudioSource&) override {}
    void Stop(AudioSource&) override {}
    bool IsPlaying(const AudioSource&) const override { return false; }
    void Forget(const AudioSource&) override {}
    void Update() override { gOrder.push_back("audio"); }
};

struct Doomed : Component {
    void OnDisable() override { gOrder.push_back("disable"); }
    void OnDestroy() override { gOrder.push_back("destroy"); }
};

TEST(FrameOrderTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    gOrder.clear();
    auto services = HeadlessServices();
    auto display = std::make_unique<OrderDisplay>();
    OrderDisplay& window = *display;
    services.display = std::move(display);
    services.renderer = std::make_unique<OrderRenderer>();
    services.screen = std::make_unique<OrderScreen>();
    services.audio = std::make_unique<OrderAudio>();
    Engine engine({.echoLog = false}, std::move(services));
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
    EXPECT_EQ(gOrder, (std::vector<std::string>{"start", "update", "render", "present", "capture", "audio"}));
    gOrder.clear();
    stage.armed = true;
    engine.Step();  // the update arms a routine, a tween and a destruction
    EXPECT_EQ(gOrder, (std::vector<std::string>{"update", "disable", "destroy", "render", "present", "capture", "audio"}))
        << "destruction comes at the end of the frame, before the frame is drawn";
    gOrder.clear();
    engine.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"update", "tween", "routine", "trigger", "render", "present", "capture", "audio"}));
    gOrder.clear();
    window.minimized = true;
    engine.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"update", "audio"})) << "a minimised window draws nothing";
}

// A routine that waits for a tween to end sees the end in the frame it happens, and a tween it starts
// then moves from the next frame on, as a tween started anywhere else in a frame does.
struct Relay : Component {
    Ref<GameObject> mover;
    bool arrived = false;
    uint64_t resumedIn = 0;
    Vec3 atResume{0.0f};

    Routine Follow() {
        while (!arrived) co_await Wait(0.0);
        resumedIn = engine().frameCount();
        atResume = mover->position();
        engine().tweens().Move(*mover, Vec3(2, 0, 0), 1.0f / 60.0f);  // one frame long
    }
};

TEST(FrameOrderTest, RoutineSeesATweenEndInItsFrameAndItsOwnTweenMovesFromTheNext) {
    Engine engine({.echoLog = false}, HeadlessServices());
    auto& mover = engine.CreateObject("mover");
    auto& relay = engine.CreateObject("relay").AddComponent<Relay>();
    relay.mover = &mover;
    engine.Step();
    engine.tweens().Move(mover, Vec3(1, 0, 0), 2.0f / 60.0f).OnComplete([&] { relay.arrived = true; });
    relay.StartRoutine(relay.Follow());
    const uint64_t started = engine.frameCount();

    engine.Step();
    EXPECT_FALSE(relay.arrived) << "the tween made between frames moves from the next frame: 1 of 2 frames so far";
    engine.Step();
    EXPECT_EQ(relay.resumedIn, started + 2) << "the routine resumes in the frame the tween ends";
    EXPECT_EQ(relay.atResume, Vec3(1, 0, 0));
    EXPECT_EQ(mover.position(), Vec3(1, 0, 0)) << "the routine's tween has not moved yet";
    engine.Step();
    EXPECT_EQ(mover.position(), Vec3(2, 0, 0));
}

}  // namespace
}  // namespace ws
