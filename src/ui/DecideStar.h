// The star on a level button: coloured once the level was completed with every star.
#pragma once

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace ws {

class DecideStar : public Component {
public:
    Color OnColor{1.0f, 0.85f, 0.1f, 1.0f};
    Ref<Image> MyStarImage;

    void StarStatus(int value);
};

}  // namespace ws
