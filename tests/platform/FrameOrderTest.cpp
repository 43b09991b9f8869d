// One frame's work runs in the order Engine.h writes down: the logic steps it owes (start, update,
// tweens, routines, triggers, destruction), then render, present, captures, audio.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Trigger.h"
#include "platform/Tween.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"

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
        // The tween moves in this step; the routine and the destruction land later.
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
    trigger.AddComponent<BoxCollider>().SetTrigger(true);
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
    EXPECT_EQ(gOrder, (std::vector<std::string>{"update", "tween", "trigger", "disable", "destroy", "render", "present", "capture", "audio"}))
        << "the tween made in the update moves in its step; destruction comes at the end of the step, before the frame is drawn";
    gOrder.clear();
    engine.Step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"update", "routine", "render", "present", "capture", "audio"}))
        << "a routine started in a step resumes in the next";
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

// The display's frames, of any length, run the logic steps their time owes: none for a short frame,
// several for a long one, at most a quarter second's worth for a stall. Input gathered in a frame that
// runs no step waits for the next step; a frame of several steps gives its key edges to the first only.
struct KeyCounter : Component {
    int updates = 0, downs = 0, held = 0;
    void OnUpdate() override {
        ++updates;
        downs += engine().input().GetKeyDown(Key::D);
        held += engine().input().GetKey(Key::D);
    }
};

TEST(FrameOrderTest, DisplayFramesRunTheLogicStepsTheyOwe) {
    Engine engine({.echoLog = false}, HeadlessServices());
    auto& counter = engine.CreateObject("counter").AddComponent<KeyCounter>();
    auto& source = static_cast<ScriptedInput&>(engine.inputSource());
    struct Case {
        float frame;
        int frames;
        uint64_t steps;
    };
    const Case cases[] = {{1.0f / 60.0f, 60, 60}, {1.0f / 144.0f, 144, 60}, {0.001f, 1000, 60}, {0.1f, 10, 60}, {0.25f, 4, 60}, {1.0f, 1, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE("frames of " + std::to_string(c.frame) + " s");
        const uint64_t before = engine.stepCount();
        const double startedAt = engine.time();
        for (int i = 0; i < c.frames; ++i) engine.Step(c.frame);
        EXPECT_EQ(engine.stepCount() - before, c.steps);
        EXPECT_NEAR(engine.time() - startedAt, static_cast<double>(c.steps) / 60.0, 1e-9);
    }

    // A frame of no length, or of one a clock gone back measured, runs nothing and stops nothing.
    const uint64_t before = engine.stepCount();
    engine.Step(-0.5f);
    engine.Step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(engine.stepCount(), before);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.stepCount(), before + 1);

    // A key pressed in a frame too short for a step reaches the next step, once.
    engine.Step(1.0f / 60.0f);
    const int updates = counter.updates;
    source.PressKey(Key::D);
    engine.Step(0.004f);
    EXPECT_EQ(counter.updates, updates) << "no step yet";
    for (int i = 0; i < 4; ++i) engine.Step(0.004f);
    EXPECT_EQ(counter.updates, updates + 1);
    EXPECT_EQ(counter.downs, 1);
    source.ReleaseKey(Key::D);
    engine.Step(1.0f / 60.0f);
    // A long frame: every step sees the key held, only the first sees it go down.
    source.PressKey(Key::D);
    counter.downs = counter.held = 0;
    engine.Step(0.1f);
    EXPECT_EQ(counter.downs, 1);
    EXPECT_EQ(counter.held, 6);
}

}  // namespace
}  // namespace ws
