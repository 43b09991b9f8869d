// Headless screen: a fixed size; writes nothing and records each capture request.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Screen.h"

namespace ws {

class HeadlessScreen final : public ScreenBackend {
public:
    struct Capture {
        std::string path;
        int scale;
    };
    explicit HeadlessScreen(int width = 414, int height = 736) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void CaptureScreenshot(const std::string& path, int scale) override {
        if (recording_) captures_.push_back({path, scale});
    }
    const std::vector<Capture>& captures() const { return captures_; }
    std::vector<Capture> TakeCaptures() { return std::exchange(captures_, {}); }  // the requests so far, leaving none
    // Off: requests are no longer kept (nobody will read them), and those kept are dropped.
    void SetRecording(bool on) {
        recording_ = on;
        if (!on) captures_ = {};
    }

private:
    int width_, height_;
    std::vector<Capture> captures_;
    bool recording_ = true;
};

}  // namespace ws
