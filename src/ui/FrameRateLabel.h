// Shows the frames per second as "{0} FPS" on a text label.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace ws {

class FrameRateLabel : public Component {
public:
    Ref<Text> label;
    float refreshInterval = 0.5f;  // seconds between two updates of the label

protected:
    void OnUpdate() override;

private:
    float elapsed_ = 0.0f;
    int frames_ = 0;
    uint64_t lastFrame_ = 0;
};

}  // namespace ws
