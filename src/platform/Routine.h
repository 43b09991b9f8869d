// Routines: C++20 coroutines that wait seconds of game time. The first step runs inside the call that
// creates the routine; each later step runs in the routine phase of the first frame whose game time
// has reached the end of its wait (and never in the frame it started waiting in).
//
//   Routine Blink() { Show(); co_await Wait(1.5); Hide(); }
//   StartRoutine("blink", Blink());
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "platform/BlockPool.h"

namespace ws {

class Routine {
public:
    struct promise_type {
        double waitSeconds = 0.0;  // of the wait the routine is suspended in

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
        // Frames come from a pool: a routine started at every step costs no trip to the heap.
        static void* operator new(std::size_t size) { return TakeBlock(size); }
        static void operator delete(void* p, std::size_t size) { GiveBlock(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    double waitSeconds() const { return handle_ ? handle_.promise().waitSeconds : 0.0; }
    void Resume() {
        if (!done()) handle_.resume();
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await Wait(seconds): suspend for that much game time.
struct Wait {
    // A constructor, not an aggregate: clang 14 has no aggregate initialisation from parentheses.
    constexpr explicit Wait(double s) noexcept : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

}  // namespace ws
