// A press block of the menu board: pushed down by the player's unit, it acts like a menu button.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace ws {

class GameObject;

enum class UIBlockType : int32_t { play = 0, levelSelect = 1, setting = 2 };

class UiBlockAction : public Component {
public:
    UIBlockType MyType = UIBlockType::play;
    Ref<GameObject> ButtonTop;
    const std::string PlayerTag = "Player";

    void BtnPressed(bool isByUi);
    void BtnRelesed();

protected:
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
};

}  // namespace ws
