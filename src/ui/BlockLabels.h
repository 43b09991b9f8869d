// The home blocks' names (Play, Levels, Settings) on small tags that follow each block of the live menu
// board on screen, so a new player knows where to push the unit.
#pragma once

#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace ws {

class GameObject;
class UiBlockAction;

class BlockLabels : public Component {
public:
    static constexpr float kLift = 46.0f;  // reference pixels between a block's centre and its tag's

    Ref<GameObject> BoardHolder;            // where the live board hangs (the level loader's holder)
    std::array<Ref<GameObject>, 3> Tags;    // by block type: play, level select, settings; each a tag with its label

protected:
    void OnUpdate() override;

private:
    std::vector<UiBlockAction*> blocks_;  // the live board's blocks, found again each frame
    std::vector<GameObject*> stack_;
};

}  // namespace ws
