// The page's store keeps each value as text; only the whole decimal text of a 32-bit integer reads
// back, and anything else (left by a person, another page or an older build) reads as damaged.
#include "platform/web/StoredValue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ws {
namespace {

struct Case {
    const char* text;
    std::optional<int32_t> value;
};

class StoredValueTest : public ::testing::TestWithParam<Case> {};

TEST_P(StoredValueTest, ReadsOnlyAWhole32BitInteger) { EXPECT_EQ(ParseStoredValue(GetParam().text), GetParam().value) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(Texts, StoredValueTest,
                         ::testing::Values(Case{"0", 0}, Case{"7", 7}, Case{"-1", -1}, Case{"2147483647", 2147483647},
                                           Case{"-2147483648", -2147483647 - 1}, Case{"2147483648", std::nullopt},
                                           Case{"-2147483649", std::nullopt}, Case{"99999999999", std::nullopt}, Case{"", std::nullopt},
                                           Case{"-", std::nullopt}, Case{" 3", std::nullopt}, Case{"3 ", std::nullopt},
                                           Case{"+3", std::nullopt}, Case{"3.0", std::nullopt}, Case{"0x10", std::nullopt},
                                           Case{"true", std::nullopt}, Case{"1e3", std::nullopt}));

}  // namespace
}  // namespace ws
