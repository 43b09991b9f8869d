// Window touches as a player expects them: the reference frame letterboxed into any window, taps on
// the topmost control click it, a touch begun on a control never becomes a swipe, a modal canvas takes
// every input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/TouchRouter.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

TEST(ReferenceViewportTest, WindowsOfEveryShapeFitTheFrameByOneScaleWithBars) {
    struct Case {
        int width, height;
        float scale, x, y;
    };
    const std::vector<Case> cases{
        {414, 736, 1.0f, 0.0f, 0.0f},
        {828, 1472, 2.0f, 0.0f, 0.0f},   // a high-DPI drawable
        {1000, 736, 1.0f, 293.0f, 0.0f},  // landscape: bars left and right
        {414, 1000, 1.0f, 0.0f, 132.0f},  // taller: bars above and below
        {207, 1000, 0.5f, 0.0f, 316.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const ReferenceViewport v = ReferenceViewport::Fit(c.width, c.height);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        const Vec2 p = v.ToPixels(v.ToReference({123.0f, 456.0f}));
        EXPECT_NEAR(p.x, 123.0f, 1e-3f);
        EXPECT_NEAR(p.y, 456.0f, 1e-3f);
    }
}

class TouchRouterTest : public ::testing::Test {
protected:
    Button& AddButton(GameObject* parent, Rect r, const char* name = "Button") {
        auto& b = engine.CreateObject(name, parent).AddComponent<Button>();
        b.rect = r;
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // A touch that begins and ends, as the window's input sees it between two frames.
    void Gesture(Vec2 from, Vec2 to) {
        input.BeginFrame();
        router.Begin(engine, input, 0, from);
        router.Move(input, 0, (from + to) * 0.5f);
        router.End(engine, input, 0, to);
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    Input input;
    TouchRouter router;
    std::vector<std::string> clicks;
};

TEST_F(TouchRouterTest, ATapClicksTheTopmostControlAndNeverReachesTheGame) {
    auto& canvas = engine.CreateObject("Canvas");
    AddButton(&canvas, {0, 0, 200, 200}, "Under");
    auto& over = AddButton(&canvas, {50, 50, 100, 100}, "Over");  // later in the scene: drawn on top
    input.BeginFrame();
    router.Begin(engine, input, 0, {100, 100});
    EXPECT_TRUE(over.pressed) << "drawn pressed while held";
    router.End(engine, input, 0, {110, 90});
    EXPECT_FALSE(over.pressed);
    EXPECT_EQ(clicks, std::vector<std::string>{"Over"});
    EXPECT_EQ(input.touchCount(), 0) << "a touch on a control is the interface's";
    Gesture({10, 10}, {10, 10});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));
}

TEST_F(TouchRouterTest, ADragFromAControlIsNeitherAClickNorASwipe) {
    auto& canvas = engine.CreateObject("Canvas");
    auto& locked = AddButton(&canvas, {0, 0, 100, 100}, "Locked");
    locked.interactable = false;
    AddButton(&canvas, {300, 300, 100, 100}, "Far");
    Gesture({50, 50}, {350, 350});  // begins on a button, ends on another, far away
    Gesture({50, 50}, {55, 55});    // a tap on a button that cannot be pressed
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(input.touchCount(), 0);

    canvas.SetActive(false);  // hidden controls take nothing: the drag is the game's swipe
    Gesture({50, 50}, {350, 50});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).position, Vec2(350, 50));
}

TEST_F(TouchRouterTest, AModalCanvasTakesEveryTouchAndKey) {
    auto& canvas = engine.CreateObject("Canvas");
    AddButton(&canvas, {0, 0, 414, 736}, "Game");
    auto& overlay = engine.CreateObject("Overlay");
    overlay.AddComponent<ModalCanvas>();
    AddButton(&overlay, {300, 650, 100, 80}, "Close");

    Gesture({100, 100}, {105, 100});  // on a game button below the overlay
    router.Key(engine, input, Key::W, false);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(input.GetKeyUp(Key::W));
    Gesture({350, 700}, {350, 700});
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"});

    overlay.Destroy();
    engine.Step();
    input.BeginFrame();
    router.Key(engine, input, Key::W, false);
    EXPECT_TRUE(input.GetKeyUp(Key::W));
}

}  // namespace
}  // namespace ws
