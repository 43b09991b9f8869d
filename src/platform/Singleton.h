// The one live instance of a component class, kept class-wide. A second copy, when created, destroys
// its own scene object and leaves the first in charge.
#pragma once

#include "core/Channel.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace ws {

template <class T>
class Singleton {
public:
    Singleton() {
        ClassWideState::Register([this] { ref_.Reset(); });
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // The live instance, or nullptr before one is created or once it is destroyed.
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return ref_.IsValid(); }

    // Called when a component is created: it becomes the instance, unless a live one exists, in which
    // case its own object is destroyed and false is returned.
    bool Claim(T& self) {
        if (T* current = ref_.get(); current && current != &self) {
            self.gameObject().Destroy();
            return false;
        }
        ref_ = Ref<T>(&self);
        return true;
    }
    void Set(T* self) { ref_ = Ref<T>(self); }

private:
    Ref<T> ref_;
};

}  // namespace ws
