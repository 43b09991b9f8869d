// The frame-rate label shows the rate measured over its refresh interval.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "ui/FrameRateLabel.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

TEST(FrameRateLabelTest, ShowsTheWholeFramesPerSecondOfEachInterval) {
    Engine engine({.frameTime = 1.0f / 60.0f, .echoLog = false}, HeadlessServices());
    auto& o = engine.CreateObject("Fps");
    auto& label = o.AddComponent<FrameRateLabel>();
    label.label = &o.AddComponent<Text>();

    engine.Step();
    EXPECT_EQ(label.label->text, "") << "nothing measured yet";
    engine.AdvanceSeconds(0.6);
    EXPECT_EQ(label.label->text, "60 FPS");

    engine.SetFrameTime(1.0f / 20.0f);
    engine.AdvanceSeconds(1.2);  // the first interval still holds some fast frames
    EXPECT_EQ(label.label->text, "20 FPS");
}

}  // namespace
}  // namespace ws
