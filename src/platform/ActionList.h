// A configured action list: an ordered list of calls, each naming a target component and one of its
// public operations without arguments, set up with the scene or a level file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace ws {

class ActionList {
public:
    struct Action {
        Ref<Component> target;
        std::string operation;  // the operation's name, for records and level files
        std::function<void(Component&)> call;
    };

    template <auto Method, class T>
    void Add(T& target, std::string operationName) {
        actions_.push_back({Ref<Component>(static_cast<Component*>(&target)), std::move(operationName),
                            [](Component& c) { (static_cast<T&>(c).*Method)(); }});
    }
    // Runs the calls in order; a call whose target is gone is skipped.
    void Invoke() const {
        const auto actions = actions_;
        for (const auto& a : actions)
            if (Component* c = a.target.get()) a.call(*c);
    }
    bool empty() const { return actions_.empty(); }
    const std::vector<Action>& actions() const { return actions_; }

private:
    std::vector<Action> actions_;
};

}  // namespace ws
