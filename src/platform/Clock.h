// The wall clock the game reads for timed gestures (the swipe window): seconds since an arbitrary start.
#pragma once

namespace ws {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double Now() = 0;
    // Called by every engine step with the frame's duration; a clock that keeps real time ignores it.
    virtual void Advance(double /*seconds*/) {}
};

// The device's clock, monotonic: a change of the system time never bends a swipe's duration.
class MonotonicClock final : public WallClock {
public:
    double Now() override;
};

}  // namespace ws
