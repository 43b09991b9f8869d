// The E key saves a numbered screenshot that never overwrites an earlier one.
#pragma once

#include "platform/Component.h"

namespace ws {

class TakeScreenShot : public Component {
public:
    int screenshotCount = 0;

protected:
    void OnUpdate() override;
};

}  // namespace ws
