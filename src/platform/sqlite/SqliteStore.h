// The save store on an SQLite file: every write is committed and synced before SetInt returns, and a
// damaged file is moved aside (with a warning) so the player starts fresh instead of being locked out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ws {

class SqliteStore final : public KeyValueStore {
public:
    // Opens the store at path, creating the file and its directory as needed. A file that is not a
    // save store or is corrupt is moved to "<path>.damaged-<n>" (with its -wal and -shm files) and a fresh
    // store is started in its place. Throws std::runtime_error, naming the path, when no store can be
    // opened there at all. A write waits up to busyTimeoutMs for another copy of the game to let go.
    SqliteStore(std::string path, Log& log, int busyTimeoutMs = 2000);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    // A write that fails is logged and kept in memory for this session; later writes retry it.
    void SetInt(const std::string& key, int32_t value) override;
    std::vector<std::pair<std::string, int32_t>> All() override;

    const std::string& path() const { return path_; }
    // Writes that have not reached the file yet.
    std::size_t unsavedCount() const { return unsaved_.size(); }

private:
    void Open();
    void Close();
    void MoveDamagedAside(const std::string& reason);
    bool WriteUnsaved();
    std::string LastError() const;

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::map<std::string, int32_t> unsaved_;
    int busyTimeoutMs_;
    bool failing_ = false;
};

// The game's store: SQLite at path, or, when nothing can be opened there, an in-memory store for this
// session after an error in the log naming the path.
std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& path, Log& log);

}  // namespace ws
