// Counts the display's frames over each refresh interval and shows their rate, so one slow frame does
// not make it flicker. It runs in the logic steps, which are not the display's frames: it counts the
// frames drawn since its last step.
#include "ui/FrameRateLabel.h"

#include <cmath>
#include <string>

#include "platform/Engine.h"

namespace ws {

void FrameRateLabel::OnUpdate() {
    elapsed_ += engine().deltaTime();
    const uint64_t frame = engine().frameCount();
    frames_ += static_cast<int>(frame - (lastFrame_ != 0 ? lastFrame_ : frame - 1));
    lastFrame_ = frame;
    if (elapsed_ < refreshInterval || elapsed_ <= 0.0f) return;
    const long fps = std::lround(static_cast<double>(frames_) / static_cast<double>(elapsed_));
    if (Text* text = label.get()) text->text = std::to_string(fps) + " FPS";
    elapsed_ = 0.0f;
    frames_ = 0;
}

}  // namespace ws
