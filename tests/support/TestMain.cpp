// Runs every test with fresh class-wide channels and singletons.
#include <gtest/gtest.h>

#include "core/Channel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
class FreshClassWideState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ws::ClassWideState::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ws::ClassWideState::ResetAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshClassWideState);
    const int failed = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Leaks are looked for here, while every thread still runs as in the tests, and not at exit: there
    // the GL driver tears its threads down under the leak checker, which then sometimes crashes on them
    // after every test has passed. A leak found here still fails the run.
    __lsan_do_leak_check();
#endif
    return failed;
}
