// The screen as the game asks about it: its width, a capture to a PNG file, and whether a file exists.
#pragma once

#include <string>
#include <vector>

namespace ws {

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writes the screen at `scale` times its resolution to the PNG file at `path`.
    virtual void CaptureScreenshot(const std::string& path, int scale) = 0;
    virtual bool FileExists(const std::string& path) const;
};

// Writes nothing; records each request.
class HeadlessScreen final : public ScreenBackend {
public:
    struct Capture {
        std::string path;
        int scale;
    };
    explicit HeadlessScreen(int width = 414, int height = 736) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void CaptureScreenshot(const std::string& path, int scale) override { captures_.push_back({path, scale}); }
    const std::vector<Capture>& captures() const { return captures_; }

private:
    int width_, height_;
    std::vector<Capture> captures_;
};

}  // namespace ws
