// The screen as the game asks about it: its width, a capture to a PNG file, and whether a file exists.
#pragma once

#include <string>
#include <vector>

namespace ws {

class Engine;

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writes the screen at `scale` times its resolution to the PNG file at `path`.
    virtual void CaptureScreenshot(const std::string& path, int scale) = 0;
    // Anything under that name, a dangling symbolic link included.
    virtual bool FileExists(const std::string& path) const;
    // The engine's render step has drawn this frame: captures asked for during it can be taken now.
    virtual void FrameDrawn(Engine& /*engine*/) {}
};

}  // namespace ws
