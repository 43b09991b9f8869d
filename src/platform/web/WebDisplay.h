// The page's display: a WebGL 2 context on the page's canvas. The canvas fills the page (its CSS size,
// in points) and draws at the device's pixel ratio, capped so a phone at ratio 3 keeps its frame rate;
// the renderer letterboxes the 414 x 736 frame inside it as it does in a window. A hidden page counts as
// minimised, so it draws nothing and its sound holds.
#pragma once

#include <emscripten/html5.h>

#include <string>
#include <vector>

#include "platform/Display.h"

namespace ws {

class WebDisplay final : public Display {
public:
    // `canvas`: the CSS selector of the canvas; `maxPixelRatio`: the cap on the drawing's pixel ratio.
    explicit WebDisplay(std::string canvas = "#canvas", double maxPixelRatio = 2.0);
    ~WebDisplay() override;

    bool Open(const WindowSettings& settings, std::string& error) override;
    void Close() override;
    bool isOpen() const override { return context_ > 0; }
    int drawableWidth() const override;
    int drawableHeight() const override;
    void Present() override {}  // the browser shows the frame when the animation frame returns
    std::vector<DisplayEvent> TakeEvents() override;

    // Matches the canvas's pixels to its size on the page; once a frame, before drawing.
    void FitCanvas();
    // The canvas's size on the page, in CSS points (what touch positions are measured in).
    double cssWidth() const { return cssWidth_; }
    double cssHeight() const { return cssHeight_; }
    const std::string& canvas() const { return canvas_; }
    double pixelRatio() const { return ratio_; }

private:
    std::string canvas_;
    double maxRatio_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    double cssWidth_ = 0, cssHeight_ = 0, ratio_ = 1;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool hidden_ = false;
    std::vector<DisplayEvent> events_;
    friend EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent*, void*);
};

}  // namespace ws
