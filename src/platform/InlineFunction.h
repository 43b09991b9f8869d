// A callable kept inside the object itself, never on the heap: for the callbacks made while a level is
// played (a tween's completion, a sequence's call), whose closures hold a few pointers and references.
// A closure larger than the room given does not compile: capture less, or hold the state elsewhere.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace ws {

template <class Signature, std::size_t Room = 64>
class InlineFunction;

template <class R, class... Args, std::size_t Room>
class InlineFunction<R(Args...), Room> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}  // NOLINT: an empty callback, as with std::function

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT: a lambda converts, as it does to std::function
        static_assert(sizeof(D) <= Room, "this closure is too large to be kept inline: capture less");
        static_assert(alignof(D) <= alignof(std::max_align_t), "this closure needs more alignment than is kept");
        if constexpr (std::is_constructible_v<bool, const D&>)
            if (!static_cast<bool>(f)) return;  // an empty std::function or a null pointer stays empty
        ::new (static_cast<void*>(room_)) D(std::forward<F>(f));
        ops_ = &kOps<D>;
    }

    InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
        if (ops_) ops_->copy(room_, other.room_);
    }
    InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
        if (ops_) ops_->move(room_, other.room_);
        other.Reset();
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            Reset();
            if (other.ops_) other.ops_->copy(room_, other.room_);
            ops_ = other.ops_;
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_) other.ops_->move(room_, other.room_);
            ops_ = other.ops_;
            other.Reset();
        }
        return *this;
    }
    ~InlineFunction() { Reset(); }

    void swap(InlineFunction& other) noexcept {
        InlineFunction kept(std::move(other));
        other = std::move(*this);
        *this = std::move(kept);
    }

    R operator()(Args... args) const { return ops_->call(const_cast<std::byte*>(room_), std::forward<Args>(args)...); }
    explicit operator bool() const { return ops_ != nullptr; }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr Ops kOps{
        [](void* f, Args&&... args) -> R { return (*static_cast<D*>(f))(std::forward<Args>(args)...); },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) { ::new (to) D(std::move(*static_cast<D*>(from))); },
        [](void* f) { static_cast<D*>(f)->~D(); },
    };

    void Reset() {
        if (ops_) ops_->destroy(room_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) std::byte room_[Room];
    const Ops* ops_ = nullptr;
};

}  // namespace ws
