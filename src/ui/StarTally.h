// The stars earned over the whole catalogue, written into a label each time its screen shows
// ("Stars: 12 of 40").
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace ws {

class StarTally : public Component {
public:
    Ref<Text> Label;

    // "Stars: EARNED of TOTAL"
    static std::string Describe(int earned, int total);

protected:
    void OnEnable() override;
};

}  // namespace ws
