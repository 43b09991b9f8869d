// The page's save store: the browser's localStorage, one item per key under the prefix "warpslide:",
// each holding the decimal text of its value. A write is in the browser's storage when SetInt returns.
// A damaged value is reported and ignored, as the SQLite store does. Where the page may not store
// (storage turned off, full), the values are kept in memory for the session, after one warning.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Store.h"

namespace ws {

class LocalStorageStore final : public KeyValueStore {
public:
    explicit LocalStorageStore(Log& log, std::string prefix = "warpslide:");
    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    void SetInt(const std::string& key, int32_t value) override;
    std::vector<std::pair<std::string, int32_t>> All() override;
    bool usable() const { return usable_; }

private:
    Log& log_;
    std::string prefix_;
    bool usable_ = true;
    std::map<std::string, int32_t> unsaved_;  // writes the browser refused, kept for this session
};

}  // namespace ws
