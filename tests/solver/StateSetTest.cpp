// The table of boards at rest: every state put in is found again under the index it was first given,
// however often the table has doubled since, with one word to a state and with several.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "solver/StateSet.h"

namespace ws::solver {
namespace {

class StateSetWords : public ::testing::TestWithParam<int> {};

TEST_P(StateSetWords, FindsEveryStateAgainUnderItsFirstIndex) {
    const int words = GetParam();
    // Keys alike but for a bit or two, as packed boards are, and random ones.
    std::vector<std::vector<uint64_t>> keys;
    for (uint64_t i = 0; i < 20'000; ++i) {
        std::vector<uint64_t> k(words, 0);
        k[i % words] = i;
        keys.push_back(k);
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 60'000; ++i) {
        std::vector<uint64_t> k(words);
        for (auto& w : k) w = random();
        keys.push_back(k);
    }
    StateSet set(words, 16);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [index, added] = set.Insert(keys[i].data());
        ASSERT_TRUE(added) << "key " << i;
        ASSERT_EQ(index, i);
    }
    ASSERT_EQ(set.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [index, added] = set.Insert(keys[i].data());
        ASSERT_FALSE(added) << "key " << i;
        ASSERT_EQ(index, i);
        ASSERT_EQ(std::vector<uint64_t>(set.At(index), set.At(index) + words), keys[i]);
    }
    EXPECT_EQ(set.size(), keys.size());
}

INSTANTIATE_TEST_SUITE_P(Words, StateSetWords, ::testing::Values(1, 2, 4));

}  // namespace
}  // namespace ws::solver
