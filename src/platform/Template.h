// Templates are recipes: "create a copy" makes a root object with the template's name and local
// transform and runs the recipe on it, which builds the rest of the tree and wires its references,
// so references inside a copy always point at that copy's own objects.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Types.h"

namespace ws {

class GameObject;

struct Template {
    std::string name{};
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    std::function<void(GameObject& root)> build{};  // may be empty: a bare object

    explicit operator bool() const { return !name.empty() || build; }
};

using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace ws
