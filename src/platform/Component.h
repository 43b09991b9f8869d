// The base of every game component: lifecycle calls from the engine, the enabled flag and routines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Channel.h"
#include "platform/Routine.h"

namespace ws {

class Engine;
class GameObject;

namespace detail {
template <class M>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using type = C;
};
}  // namespace detail

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const;

    // The component's own flag; it runs only while this is set and its object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a routine whose first step has already run inside the call that built it.
    void StartRoutine(std::string_view name, Routine routine);
    void StartRoutine(Routine routine) { StartRoutine({}, std::move(routine)); }
    // Stops every routine of this component started under that name.
    void StopRoutine(const std::string& name);
    void StopAllRoutines();

protected:
    // Keeps a channel subscription while this component is enabled: the engine ends it right after
    // OnDisable, so a component adds its handlers in OnEnable and never removes them by hand, and no
    // channel holds a handler of a component that is disabled or gone.
    void Listen(Subscription subscription) { listening_.push_back(std::move(subscription)); }
    template <auto Method, class Ch>
    void Listen(Ch& channel) {
        using Self = typename detail::MemberOf<decltype(Method)>::type;
        Listen(channel.template Subscribe<Method>(static_cast<Self*>(this)));
    }

    // Lifecycle, in the order the engine calls them (see Engine.h for one frame's order).
    virtual void OnCreate() {}   // once, when the object is first active after the component was added
    virtual void OnEnable() {}   // each time it becomes enabled and active
    virtual void OnDisable() {}  // each time it stops being enabled and active
    virtual void OnStart() {}    // once, before its first frame
    // Every frame. A component that keeps this one (does nothing each frame) is called once, then
    // left out of the frame's walk.
    virtual void OnUpdate() { updates_ = false; }
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    virtual void OnDestroy() {}  // once, at the end of the frame its object was destroyed in

private:
    friend class Engine;
    friend class GameObject;
    friend class Triggers;

    std::vector<Subscription> listening_;  // ended after OnDisable
    GameObject* object_ = nullptr;
    uint64_t order_ = 0;  // creation order across the engine
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    bool updates_ = true;  // cleared by the base OnUpdate: nothing to do each frame
    bool box_ = false;     // a BoxCollider: its coming and going changes the trigger pass
};

}  // namespace ws
