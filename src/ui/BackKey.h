// Escape, and a phone's Back, go back one step: a popup closes (the skip offer as "no"), a side page or a
// level leaves for home, and on the home menu a first press shows a one-line hint and a second within
// two seconds quits.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace ws {

class UIScreenManager;

class BackKey : public Component {
public:
    static constexpr double kQuitWindow = 2.0;  // seconds within which the second press quits
    static inline const std::string QuitHint = "Press Escape again to quit";

    Ref<UIScreenManager> Screens;
    Ref<Text> HintLabel;  // the home page's hint line, lent for the quit hint

    void Back();

protected:
    void OnUpdate() override;

private:
    void AskBeforeQuit();
    void RestoreHint();

    double firstPressAt_ = -1.0;  // game time of the press that showed the hint; -1: none pending
    std::string hintText_;
};

}  // namespace ws
