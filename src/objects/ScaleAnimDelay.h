// A board piece that rises and grows into view after a delay set by where it stands.
#pragma once

#include "platform/Component.h"

namespace ws {

class scaleAnimDelay : public Component {
public:
    const float speed = 0.03f;  // seconds of delay per world unit of x + z

protected:
    void OnStart() override;
};

}  // namespace ws
