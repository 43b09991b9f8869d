/*
 * Owns the WebGL context and keeps the canvas's pixel size in step with its size on the page. Open
 * creates the context, makes it current and does the first fit; later FitCanvas calls pick up page
 * or ratio changes. Those changes and the browser's visibility callback add to one event list,
 * which TakeEvents hands over and empties.
 */
#include "platform/web/WebDisplay.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace ws {

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto& display = *static_cast<WebDisplay*>(self);
    const bool hidden = e->hidden != 0;
    // A repeated report of the same state adds no second pair of events.
    if (hidden == display.hidden_) return EM_FALSE;
    display.hidden_ = hidden;
    display.events_.push_back(hidden ? DisplayEvent::Minimized : DisplayEvent::Restored);
    display.events_.push_back(hidden ? DisplayEvent::FocusLost : DisplayEvent::FocusGained);
    return EM_FALSE;
}

// The cap is at least 1 because std::clamp in FitCanvas needs its upper bound not below its lower
// one.
WebDisplay::WebDisplay(std::string canvas, double maxPixelRatio) : canvas_(std::move(canvas)), maxRatio_(std::max(1.0, maxPixelRatio)) {}

WebDisplay::~WebDisplay() { Close(); }

bool WebDisplay::Open(const WindowSettings& settings, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(canvas_.c_str(), &attributes);
    // Failure comes back as zero or a negative code. It is reported first, then reset to the 0
    // that means closed.
    if (context_ <= 0) {
        error = "this browser gives no WebGL 2 context (" + std::to_string(context_) + ")";
        context_ = 0;
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    (void)settings;  // the page, not the program, decides the canvas's size
    FitCanvas();
    return true;
}

void WebDisplay::Close() {
    if (context_ <= 0) return;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_webgl_destroy_context(context_);
    context_ = 0;
}

void WebDisplay::FitCanvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, maxRatio_);
    // At ratio 3 with a cap of 2, a 390 x 844 canvas gets 780 x 1688 pixels. An empty one still
    // gets 1 x 1.
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    if (pw != pixelWidth_ || ph != pixelHeight_) {
        emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
        // The first fit only sets the starting size, so it reports no resize.
        if (pixelWidth_ != 0) events_.push_back(DisplayEvent::Resized);
        pixelWidth_ = pw;
        pixelHeight_ = ph;
    }
    cssWidth_ = w;
    cssHeight_ = h;
    ratio_ = ratio;
}

int WebDisplay::drawableWidth() const { return context_ > 0 && !hidden_ ? pixelWidth_ : 0; }
int WebDisplay::drawableHeight() const { return context_ > 0 && !hidden_ ? pixelHeight_ : 0; }

std::vector<DisplayEvent> WebDisplay::TakeEvents() { return std::exchange(events_, {}); }

}  // namespace ws
