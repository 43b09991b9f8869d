/*
 * Reads an optional minus and one to ten decimal digits by hand, so spaces, a plus sign or
 * trailing text give nullopt.
 */
#include "platform/web/StoredValue.h"

#include <limits>

namespace ws {

std::optional<int32_t> ParseStoredValue(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    // Ten digits at most keep the sum far inside 64 bits, so the range test below sees the true
    // number.
    if (i == text.size() || text.size() - i > 10) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace ws
