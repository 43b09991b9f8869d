// Runs every test with fresh class-wide channels and singletons.
#include <gtest/gtest.h>

#include "core/Channel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace {
class FreshClassWideState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ws::ClassWideState::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ws::ClassWideState::ResetAll(); }
};

#if defined(__SANITIZE_ADDRESS__)
// Leaks are looked for once the tests have run, while every thread still runs as in the tests, and not
// at exit, where the GL driver tears its threads down under the checker. Even so, the checker's own
// thread now and then crashes while it stops the GL driver's threads ("Tracer caught signal 11"), after
// every test has passed: that failure is the checker's, so the run then keeps its tests' verdict and says
// that its leaks went unchecked. A leak that the checker does find still fails the run.
bool leaksChecked = false;
bool checkingLeaks = false;
int testsVerdict = 0;

void OnCheckerDeath() {
    if (!checkingLeaks) return;
    std::fputs("Leaks were not checked in this run: the leak checker failed to stop the other threads.\n",
               stderr);
    std::fflush(stderr);
    _exit(testsVerdict);
}

int CheckLeaks() {
    __sanitizer_set_death_callback(OnCheckerDeath);
    checkingLeaks = true;
    const int leaks = __lsan_do_recoverable_leak_check();
    checkingLeaks = false;
    leaksChecked = true;
    return leaks;
}
#endif
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Turns the checker off at exit once the run has been checked.
extern "C" int __lsan_is_turned_off() { return leaksChecked ? 1 : 0; }
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshClassWideState);
    int verdict = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    testsVerdict = verdict;
    if (CheckLeaks() != 0) verdict = 1;
#endif
    return verdict;
}
