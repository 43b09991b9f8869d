// A wall clock that moves only when the engine steps, so that timed gestures replay exactly.
#pragma once

#include "platform/Clock.h"

namespace ws {

class HeadlessClock final : public WallClock {
public:
    explicit HeadlessClock(double start = 0.0) : now_(start) {}
    double Now() override { return now_; }
    void Advance(double seconds) override { now_ += seconds; }

private:
    double now_;
};

}  // namespace ws
