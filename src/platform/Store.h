// The persistent key-value store: 32-bit integers under text keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ws {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
    // Durable when the call returns.
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    // Every key with its value, in key order.
    virtual std::vector<std::pair<std::string, int32_t>> All() = 0;
    // A line for the player when progress is not being kept ("Progress is not being saved: ..."); empty
    // while all is well.
    virtual std::string notice() const { return {}; }
};

}  // namespace ws
