// The log: captures collect lines with their levels while they live, and sinks may come and go while
// a line is being written.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

class LogTest : public ::testing::Test {
protected:
    Engine engine{{.echoLog = false}, HeadlessServices()};
    Log& log = engine.log();
};

TEST_F(LogTest, CaptureCollectsLinesWithLevelsWhileItLives) {
    log.Info("before");
    std::vector<LogLine> taken;
    {
        LogCapture capture(log);
        log.Info("loaded level 3");
        log.Warning("no AudioSource");
        log.Error("bad cell");
        EXPECT_TRUE(capture.Contains("no AudioSource"));
        EXPECT_FALSE(capture.Contains("before"));
        taken = capture.Take();
        EXPECT_TRUE(capture.lines().empty());
        log.Info("after take");
        EXPECT_EQ(capture.lines(), (std::vector<LogLine>{{LogLevel::Info, "after take"}}));
    }
    EXPECT_EQ(taken, (std::vector<LogLine>{{LogLevel::Info, "loaded level 3"},
                                           {LogLevel::Warning, "no AudioSource"},
                                           {LogLevel::Error, "bad cell"}}));
    log.Error("nobody listens");  // the capture is gone: writing must not reach it
    LogCapture later(log);
    EXPECT_TRUE(later.lines().empty());
    EXPECT_STREQ(ToString(LogLevel::Warning), "warning");
}

TEST_F(LogTest, SinksMayRemoveThemselvesAndOthersWhileBeingCalled) {
    std::vector<int> heard;
    int self = 0;
    self = log.AddSink([&](const LogLine&) {
        heard.push_back(1);
        log.RemoveSink(self);
    });
    auto doomed = std::make_unique<LogCapture>(log);
    log.AddSink([&](const LogLine&) {
        heard.push_back(3);
        doomed.reset();  // a capture that ends while the line is still going round
    });
    auto last = std::make_unique<LogCapture>(log);
    log.Info("one");
    log.Info("two");
    EXPECT_EQ(heard, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(last->lines().size(), 2u);
}

TEST_F(LogTest, ASinkThatRemovesALaterOneStopsItHearingTheLine) {
    std::unique_ptr<LogCapture> later;
    log.AddSink([&](const LogLine&) { later.reset(); });
    later = std::make_unique<LogCapture>(log);
    log.Info("line");  // under the sanitizer, a call into the freed capture fails here
    EXPECT_EQ(later, nullptr);
}

}  // namespace
}  // namespace ws
