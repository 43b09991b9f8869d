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
    // Runs the calls in order; a call whose target is gone is skipped. Only the calls there when it
    // starts run, and each is read afresh, so a call that adds to the list is safe; nothing is copied
    // but the call itself, which holds no state (Add makes them all).
    void Invoke() const {
        const std::size_t count = actions_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = actions_[i].target.get();
            if (!c) continue;
            const auto call = actions_[i].call;
            call(*c);
        }
    }
    bool empty() const { return actions_.empty(); }
    const std::vector<Action>& actions() const { return actions_; }

private:
    std::vector<Action> actions_;
};

}  // namespace ws
