// Non-owning references to scene objects and components that read as none once the target is gone.
#pragma once

#include <memory>

namespace ws {

class GameObject;
class Component;

namespace detail {
std::shared_ptr<GameObject> SharedOf(GameObject* object);
std::shared_ptr<Component> SharedOf(Component* component);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: a plain pointer converts, as game code hands targets around freely
        if (!target) return;
        const std::shared_ptr<T> shared = std::static_pointer_cast<T>(detail::SharedOf(target));
        ptr_ = shared;
        raw_ = shared.get();
    }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(other.raw_) {}

    // The target, or nullptr once it has been destroyed (or was never set). Objects go only on the
    // frame's thread, so while the weak reference holds the plain pointer is good: reading it costs
    // no count taken and given back, which a frame that moves a thousand units does a thousand times.
    T* get() const { return ptr_.expired() ? nullptr : raw_; }
    // The target as it was when set, unchecked: only for code that knows it has not gone since (the
    // tween player between steps that removed no object).
    T* unchecked() const { return raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool IsValid() const { return !ptr_.expired(); }
    void Reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

    const std::weak_ptr<T>& weak() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

}  // namespace ws
