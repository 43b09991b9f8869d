// The save store on an SQLite file: every write is committed and synced before SetInt returns, and a
// damaged file is moved aside (with a warning) so the player starts fresh instead of being locked out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ws {

// A healthy SQLite database of another program: it is never touched.
struct NotASaveStore : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqliteStore final : public KeyValueStore {
public:
    // Opens the store at path, creating the file and its directory as needed. A corrupt file, or one
    // that is no SQLite database, is moved to "<path>.damaged-<n>" (with its -wal and -shm files) and a
    // fresh store is started in its place. A save that can be read but not written (a read-only folder,
    // a full disk) is opened read only, with one warning and a notice for the player: its values are
    // read (on a full disk, what the main file holds), the file is left as it is, and writes stay in memory. Throws
    // NotASaveStore for another program's healthy database, and std::runtime_error, naming the path, when
    // no store can be opened there at all. A write waits up to busyTimeoutMs for another copy of the game.
    SqliteStore(std::string path, Log& log, int busyTimeoutMs = 2000);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    // A write that fails is logged and kept in memory for this session; later writes retry it.
    void SetInt(const std::string& key, int32_t value) override;
    std::vector<std::pair<std::string, int32_t>> All() override;

    std::string notice() const override { return notice_; }
    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    // Writes that have not reached the file yet.
    std::size_t unsavedCount() const { return unsaved_.size(); }

private:
    void OpenRepairing();
    void Open();
    void OpenReadOnly();
    void CheckHeader() const;
    void CheckHealth();
    bool CheckOwnTables();  // whether the store's table is there
    [[noreturn]] void Fail(const std::string& what) const;
    void Exec(const char* sql);
    void Prepare(const char* sql, sqlite3_stmt** stmt);
    std::vector<std::string> Rows(const char* sql, const char* what);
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
    bool readOnly_ = false;
    std::string notice_;
};

// The game's store: SQLite at path. Beside another program's database, "<path>.warpslide.db" (with a
// warning); when nothing can be opened, an in-memory store for this session after an error naming the path.
std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& path, Log& log);

}  // namespace ws
