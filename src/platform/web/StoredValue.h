// A value as the page's store keeps it: the decimal text of a 32-bit integer. Anything else (text a
// person or another program left, a number out of range) is damaged and reads as nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ws {

std::optional<int32_t> ParseStoredValue(const std::string& text);

}  // namespace ws
