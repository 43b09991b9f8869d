// A key-value store that lives in memory only: for tests, headless runs without a save file, and the
// session a broken save file leaves the player with.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Store.h"

namespace ws {

class MemoryStore final : public KeyValueStore {
public:
    int32_t GetInt(const std::string& key, int32_t defaultValue) override {
        auto it = values_.find(key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void SetInt(const std::string& key, int32_t value) override { values_[key] = value; }
    std::vector<std::pair<std::string, int32_t>> All() override { return {values_.begin(), values_.end()}; }

private:
    std::map<std::string, int32_t> values_;
};

}  // namespace ws
