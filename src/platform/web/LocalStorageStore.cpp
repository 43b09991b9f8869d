/*
 * Keeps integers in the page's localStorage, with the unsaved_ map as a second layer for values
 * the browser would not take. The small JavaScript functions catch what the browser throws and
 * answer with 0, null or a shorter list, so the class only tests results. The constructor probes
 * the storage once, and that answer decides whether later calls go to the page at all. Reads look
 * in unsaved_ before the storage, and a write that succeeds clears its entry there.
 */
#include "platform/web/LocalStorageStore.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/web/StoredValue.h"

namespace ws {

namespace {

// localStorage throws where storage is turned off; every call answers instead.
EM_JS(int, PageStorageWorks, (), {
    try {
        // The probe writes, because reading can work where writing is refused.
        const probe = "warpslide:probe";
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// The item's text, or null when it is not there (malloc'd; the caller frees it).
EM_JS(char*, PageStorageGet, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // lengthBytesUTF8 leaves out the closing zero, which stringToUTF8 also writes: "42" needs
        // 3 bytes.
        const size = lengthBytesUTF8(value) + 1;
        const text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, PageStorageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

// The keys under the prefix, each followed by a newline (malloc'd).
EM_JS(char*, PageStorageKeys, (const char* prefix), {
    let list = "";
    try {
        const p = UTF8ToString(prefix);
        for (let i = 0; i < window.localStorage.length; ++i) {
            const k = window.localStorage.key(i);
            // A name holding a newline would be read back as two keys, so it is left out of the
            // list.
            if (k !== null && k.startsWith(p) && k.indexOf("\n") < 0) list += k.substring(p.length) + "\n";
        }
    } catch (e) {
    }
    const size = lengthBytesUTF8(list) + 1;
    const text = _malloc(size);
    stringToUTF8(list, text, size);
    return text;
});

std::string Take(char* text) {
    // The text is copied before it is freed. Null gives an empty string, so a caller that must
    // tell a missing item from an empty one tests the pointer first.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

}  // namespace

LocalStorageStore::LocalStorageStore(Log& log, std::string prefix) : log_(log), prefix_(std::move(prefix)) {
    usable_ = PageStorageWorks() != 0;
    if (!usable_) log_.Warning("save store: this browser keeps no local storage for the page; progress is kept for this visit only");
}

int32_t LocalStorageStore::GetInt(const std::string& key, int32_t defaultValue) {
    // A refused write may have left an older number in the storage, so the newer one in memory has
    // to win.
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (!usable_) return defaultValue;
    char* raw = PageStorageGet((prefix_ + key).c_str());
    if (!raw) return defaultValue;
    const std::string text = Take(raw);
    if (const auto value = ParseStoredValue(text)) return *value;
    log_.Warning("save store localStorage: \"" + key + "\" holds " + text + ", which is not a 32-bit integer; ignoring it");
    return defaultValue;
}

void LocalStorageStore::SetInt(const std::string& key, int32_t value) {
    if (usable_ && PageStorageSet((prefix_ + key).c_str(), std::to_string(value).c_str())) {
        unsaved_.erase(key);
        return;
    }
    if (usable_) log_.Error("save store localStorage: cannot write \"" + key + "\" (storage full?); it is kept for this visit only");
    unsaved_[key] = value;
}

std::vector<std::pair<std::string, int32_t>> LocalStorageStore::All() {
    std::map<std::string, int32_t> all;
    if (usable_) {
        const std::string keys = Take(PageStorageKeys(prefix_.c_str()));
        // With "a\nb\n" the passes cut out "a" and "b", then find fails at the end and the loop
        // stops.
        for (std::size_t start = 0, end; (end = keys.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string key = keys.substr(start, end - start);
            char* raw = PageStorageGet((prefix_ + key).c_str());
            if (!raw) continue;
            const std::string text = Take(raw);
            if (const auto value = ParseStoredValue(text)) all[key] = *value;
            else log_.Warning("save store localStorage: \"" + key + "\" holds " + text + ", which is not a 32-bit integer; ignoring it");
        }
    }
    // Copied last, so refused writes replace the older stored numbers. The map gives the result
    // one entry per key, in key order.
    for (const auto& [k, v] : unsaved_) all[k] = v;
    return {all.begin(), all.end()};
}

}  // namespace ws
