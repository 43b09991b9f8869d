// The screenshot key: numbered files that skip the ones already there, at 3x on the 414-wide phone.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "ui/TakeScreenShot.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"

namespace ws {
namespace {

// A screen that pretends some files exist and records what it is asked to capture.
class FakeScreen final : public ScreenBackend {
public:
    explicit FakeScreen(int width) : width_(width) {}
    int width() const override { return width_; }
    int height() const override { return 736; }
    void CaptureScreenshot(const std::string& path, int scale) override {
        captures.push_back(path + " x" + std::to_string(scale));
        // A captured path counts as existing from then on, which is what makes the second press
        // move to the next number.
        existing.insert(path);
    }
    bool FileExists(const std::string& path) const override { return existing.count(path) > 0; }

    std::set<std::string> existing;
    std::vector<std::string> captures;

private:
    int width_;
};

// One case: the screen width that decides the scale, the files present at the start, and the exact
// captures expected, written as path, space, "x" and scale.
struct Shot {
    int width;
    std::set<std::string> existing;
    std::vector<std::string> captures;  // after two presses of E
};

class TakeScreenShotTest : public ::testing::TestWithParam<Shot> {};

TEST_P(TakeScreenShotTest, EachPressCapturesTheNextFreeNumber) {
    auto input = std::make_unique<ScriptedInput>();
    auto screenOwned = std::make_unique<FakeScreen>(GetParam().width);
    // The references are taken before the pointers are moved into the services, because the test
    // still has to press keys and read captures afterwards.
    ScriptedInput& keys = *input;
    FakeScreen& screen = *screenOwned;
    screen.existing = GetParam().existing;
    EngineServices services = HeadlessServices();
    services.input = std::move(input);
    services.screen = std::move(screenOwned);
    Engine engine({.echoLog = false}, std::move(services));
    engine.CreateObject("Tool").AddComponent<TakeScreenShot>();

    engine.Advance(3);
    keys.PressKey(Key::Q);
    engine.Step();
    EXPECT_TRUE(screen.captures.empty()) << "no E, no file";

    for (int press = 0; press < 2; ++press) {
        keys.TapKey(Key::E);
        engine.Step();
        // The second frame must add nothing: the expected list holds one capture per press.
        engine.Step();
    }
    EXPECT_EQ(screen.captures, GetParam().captures);
}

// The last case has a gap. With only screenshot2.png present the first press takes 1, and the
// second finds 1 and 2 taken and uses 3, so the search goes for the lowest free number and not
// past the highest one.
INSTANTIATE_TEST_SUITE_P(
    Screens, TakeScreenShotTest,
    ::testing::Values(Shot{414, {}, {"screenshot1.png x3", "screenshot2.png x3"}},
                      Shot{414, {"screenshot1.png", "screenshot2.png", "screenshot3.png"}, {"screenshot4.png x3", "screenshot5.png x3"}},
                      Shot{1080, {"screenshot2.png"}, {"screenshot1.png x2", "screenshot3.png x2"}}));

}  // namespace
}  // namespace ws
