// Runs every test with fresh class-wide channels and singletons.
#include <gtest/gtest.h>

#include "core/Channel.h"

namespace {
class FreshClassWideState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ws::ClassWideState::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ws::ClassWideState::ResetAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshClassWideState);
    return RUN_ALL_TESTS();
}
