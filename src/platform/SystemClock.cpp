/*
 * Reads the system's wall clock as seconds since its epoch, keeping fractions.
 */
#include <chrono>

#include "platform/headless/HeadlessClock.h"

namespace ws {

double SystemClock::Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace ws
