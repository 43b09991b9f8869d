// The marks on a level button: the star, coloured once the level was completed with every star, and
// "par", once it was completed in par.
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
    Ref<Text> ParMark;

    void StarStatus(int value);
    void ParStatus(bool inPar);
};

}  // namespace ws
