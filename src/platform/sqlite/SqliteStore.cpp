// The SQLite save store: opening with a health check, moving damaged files aside, durable writes.
#include "platform/sqlite/SqliteStore.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/headless/MemoryStore.h"

namespace ws {

namespace {
namespace fs = std::filesystem;

// The file is there but is no save store we can use: move it aside and start again.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff
// is 11, SQLITE_CORRUPT.
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Looks at the name itself without following a link, so a dangling link counts as present. A
// lookup that fails counts as absent.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

// A bare file name such as "save.db" has no parent path; "." names the working directory it lies
// in, which statvfs and the notices can use.
std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Less room than a store needs to start (its -wal and -shm files) is a full disk.
bool FolderIsFull(const std::string& path) {
    struct statvfs room {};
    if (::statvfs(FolderOf(path).c_str(), &room) != 0) return false;
    // The limit is 1 MiB of space open to ordinary users: with 4096-byte fragments, 255 free ones
    // count as full and 256 do not. When statvfs fails the folder is not called full, so the
    // notice gives the other reason.
    return static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < (1ull << 20);
}

// The session's values when no save file could be opened at all: kept in memory, and the player told.
class UnsavedStore final : public KeyValueStore {
public:
    explicit UnsavedStore(std::string notice) : notice_(std::move(notice)) {}
    int32_t GetInt(const std::string& key, int32_t defaultValue) override { return values_.GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int32_t value) override { values_.SetInt(key, value); }
    std::vector<std::pair<std::string, int32_t>> All() override { return values_.All(); }
    std::string notice() const override { return notice_; }

private:
    MemoryStore values_;
    std::string notice_;
};

// An SQLite URI naming the file, opened to read only; `whole` when the file alone holds the data.
std::string ReadOnlyUri(const std::string& path, bool whole) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Works byte by byte, so a character such as '?' or '#' in the path cannot end the file name
    // early: '?' is 0x3F and becomes "%3F". The unsigned type keeps bytes above 127 within the
    // range isalnum accepts.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri + (whole ? "?mode=ro&immutable=1" : "?mode=ro");
}
}  // namespace

// Tries a writable store first, then a read-only one. NotASaveStore is itself a runtime_error, so
// its handler must stay first, or another program's database would go on to the read-only attempt.
// The destructor does not run when a constructor throws, hence the explicit Close on these paths.
SqliteStore::SqliteStore(std::string path, Log& log, int busyTimeoutMs)
    : path_(std::move(path)), log_(log), busyTimeoutMs_(busyTimeoutMs) {
    const fs::path dir = fs::path(path_).parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) throw std::runtime_error("save store " + path_ + ": cannot create the directory " + dir.string() + ": " + ec.message());
    }
    try {
        OpenRepairing();
    } catch (const NotASaveStore&) {
        Close();
        throw;
    } catch (const std::runtime_error& cannotWrite) {
        // A save that can be read but not written (a read-only folder) still shows the player's progress.
        Close();
        std::error_code ec;
        // Without a regular file there is nothing to show, so the first error goes to the caller.
        if (!fs::is_regular_file(path_, ec)) throw;
        try {
            OpenReadOnly();
        } catch (const std::exception&) {
            Close();
            // The reason the writable open failed is reported, not the follow-up failure of the
            // read-only attempt.
            throw cannotWrite;
        }
        readOnly_ = true;
        notice_ = "Progress is not being saved: " + FolderOf(path_) + (FolderIsFull(path_) ? " is full" : " is read-only");
        log_.Warning(std::string(cannotWrite.what()) + "; the save is read only for this run: its progress is shown, and what changes is kept in memory only");
    }
}

SqliteStore::~SqliteStore() {
    // The last attempt to write pending values needs the prepared statement, so it comes before
    // Close. A read-only store skips it, having announced at opening that changes stay in memory.
    if (!readOnly_ && !unsaved_.empty() && !WriteUnsaved()) {
        log_.Error("save store " + path_ + ": " + std::to_string(unsaved_.size()) + " value(s) could not be saved and are lost");
    }
    Close();
}

// Repairs once. Damage found in the fresh store is rethrown as a plain runtime_error, so no second
// file is moved aside and the constructor's general handler takes over.
void SqliteStore::OpenRepairing() {
    try {
        Open();
    } catch (const Damaged& damage) {
        Close();
        MoveDamagedAside(damage.what());
        try {
            Open();
        } catch (const Damaged& again) {
            throw std::runtime_error("save store " + path_ + ": a fresh store is damaged too: " + again.what());
        }
    }
}

// Opens for writing in a fixed order: the header check before SQLite touches the file, health and
// ownership before the first write, and the table before the statements that name it. A throw can
// leave db_ set, so the caller must Close before trying again.
void SqliteStore::Open() {
    CheckHeader();
    // SQLite normally hands back a handle even when opening fails, to carry the message; a null
    // one means it could not be allocated.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? LastError() : "out of memory";
        throw std::runtime_error("save store " + path_ + ": cannot open: " + message);
    }
    // Set before the first query, so the health check also waits for a lock held by another
    // process.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    CheckHealth();
    CheckOwnTables();  // nothing is written before this: another program's database is left as it was found

    Exec("PRAGMA journal_mode=WAL");
    // In WAL mode, FULL syncs the log at each commit, which is what lets a finished SetInt survive
    // a power loss; NORMAL could lose the latest commits.
    Exec("PRAGMA synchronous=FULL");
    Exec("CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
    Prepare("SELECT value FROM entries WHERE key = ?1", &get_);
    Prepare("INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value", &set_);
    Prepare("SELECT key, value FROM entries ORDER BY key", &all_);
}

void SqliteStore::OpenReadOnly() {
    CheckHeader();
    // Without a -wal file beside it (or with an empty one) the file holds everything, and is read as it
    // is: SQLite would otherwise need to make a -shm file in a folder it cannot write to. Where the -wal
    // cannot be read that way either (a full disk), what the main file holds is shown.
    std::error_code ec;
    const fs::path wal = path_ + "-wal";
    const bool whole = !Exists(wal) || fs::file_size(wal, ec) == 0;
    // A file that holds everything gets one attempt, the immutable one. Otherwise the first
    // attempt reads the -wal too, and the immutable one follows if that fails. Only a failure of
    // the immutable attempt, the last in both lists, leaves the loop as an error.
    for (const bool immutable : whole ? std::vector<bool>{true} : std::vector<bool>{false, true}) {
        Close();
        if (sqlite3_open_v2(ReadOnlyUri(path_, immutable).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            if (immutable) throw std::runtime_error("save store " + path_ + ": cannot open to read: " + (db_ ? LastError() : "out of memory"));
            continue;
        }
        try {
            CheckHealth();
            break;
        } catch (const std::exception&) {
            if (immutable) throw;
        }
    }
    // With no table get_ and all_ stay null, which GetInt and All check for. set_ is not prepared
    // in this mode at all, so WriteUnsaved must not run on a read-only store.
    if (!CheckOwnTables()) return;  // an empty database: nothing stored yet
    Prepare("SELECT value FROM entries WHERE key = ?1", &get_);
    Prepare("SELECT key, value FROM entries ORDER BY key", &all_);
}

// Junk is caught before SQLite sees it: SQLite would take a -wal file beside it for its own and
// delete it on closing, and that may be the one part of the save that is left.
void SqliteStore::CheckHeader() const {
    std::error_code ec;
    // A missing or empty file passes, since SQLite makes a new database of it.
    if (!fs::is_regular_file(path_, ec) || fs::file_size(path_, ec) == 0) return;
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    char header[sizeof kMagic] = {};
    std::ifstream in(path_, std::ios::binary);
    in.read(header, sizeof header);
    // Failing to read any byte is not proof of damage: a plain runtime_error keeps the file from
    // being moved aside. A file that reads but is too short, say 10 bytes, does count as damaged.
    if (in.gcount() == 0 && !in) throw std::runtime_error("save store " + path_ + ": cannot read the file");
    if (in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0) throw Damaged("not an SQLite database");
}

// A damaged page shows only when read: check them all before trusting the file.
void SqliteStore::CheckHealth() {
    // A sound database answers with the single row "ok"; otherwise the rows describe problems, and
    // the first goes into the message.
    const auto verdict = Rows("PRAGMA quick_check", "health check");
    if (verdict.empty() || verdict.front() != "ok") throw Damaged("health check: " + (verdict.empty() ? "no answer" : verdict.front()));
}

// Throws when there is a table other than "entries", or when "entries" lacks the key or value
// column. Returns false for a database without tables, which Open then fills and OpenReadOnly
// treats as empty.
bool SqliteStore::CheckOwnTables() {
    bool hasTable = false;
    for (const std::string& table : Rows("SELECT name FROM sqlite_schema WHERE type = 'table'", "reading the tables")) {
        if (table != "entries") throw NotASaveStore("save store " + path_ + " is another program's database: it holds the table " + Quoted(table));
        hasTable = true;
    }
    if (hasTable) {
        sqlite3_stmt* probe = nullptr;
        // Compiling the query is the whole test, as it fails on a missing column; the statement is
        // never stepped.
        const int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM entries LIMIT 0", -1, &probe, nullptr);
        const std::string message = LastError();
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) throw NotASaveStore("save store " + path_ + " is another program's database: its table \"entries\" is not ours (" + message + ")");
    }
    return hasTable;
}

// Sorts SQLite errors by what may be done about them: Damaged lets OpenRepairing move the file
// away, while a lock, a full disk or an I/O error becomes a plain runtime_error and leaves it in
// place.
void SqliteStore::Fail(const std::string& what) const {
    const std::string message = what + ": " + LastError();
    if (IsDamage(sqlite3_errcode(db_))) throw Damaged(message);
    throw std::runtime_error("save store " + path_ + ": " + message);
}

void SqliteStore::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
}

void SqliteStore::Prepare(const char* sql, sqlite3_stmt** stmt) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) Fail(sql);
}

// Collects the first column of each row as text, with NULL as an empty string. The unique_ptr
// finalizes the statement even when Fail throws, and only after Fail has read the error message.
std::vector<std::string> SqliteStore::Rows(const char* sql, const char* what) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK) Fail(what);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, &sqlite3_finalize);
    std::vector<std::string> texts;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        texts.emplace_back(text ? text : "");
    }
    if (rc != SQLITE_DONE) Fail(what);
    return texts;
}

// May be called repeatedly or after a half-finished open, because SQLite ignores null statements
// and a null handle. The statements go first: sqlite3_close_v2 would otherwise keep the
// connection, and its files, open until the last one is finalized.
void SqliteStore::Close() {
    for (sqlite3_stmt** stmt : {&get_, &set_, &all_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Expects the connection to be closed already. One number is chosen for all three files, since
// SQLite finds a -wal file by the database's name: if only "save.db.damaged-1-wal" exists, number
// 1 is passed over and the set becomes damaged-2.
void SqliteStore::MoveDamagedAside(const std::string& reason) {
    std::string target;
    for (int n = 1;; ++n) {  // never over an earlier damaged file
        target = path_ + ".damaged-" + std::to_string(n);
        if (!Exists(target) && !Exists(target + "-wal") && !Exists(target + "-shm")) break;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path_ + suffix;
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            throw std::runtime_error("save store " + path_ + " is damaged (" + reason + ") and cannot be moved to " + target + suffix +
                                     ": " + ec.message());
        }
    }
    log_.Warning("save store " + path_ + " is damaged (" + reason + "); moved it to " + target + " and started a fresh store");
}

std::string SqliteStore::LastError() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

namespace {
// A stored value, when it fits the game's 32-bit integers; anything else is reported and skipped.
std::optional<int32_t> ReadValue(sqlite3_stmt* stmt, int column, const std::string& key, const std::string& path, Log& log) {
    // SQLite does not hold a column to its declared type, so a value may be text or a larger
    // integer. 2147483648, one past the int32_t maximum, is reported and gives nullopt, which
    // leads GetInt to its default and All to leave the key out.
    if (sqlite3_column_type(stmt, column) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(value);
        }
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    log.Warning("save store " + path + ": " + Quoted(key) + " holds " + (text ? text : "nothing") +
                ", which is not a 32-bit integer; ignoring it");
    return std::nullopt;
}
}  // namespace

// Pending values come first, so a caller reads back what it set even when the file could not take
// it.
int32_t SqliteStore::GetInt(const std::string& key, int32_t defaultValue) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (!get_) return defaultValue;  // a read-only store without a table
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int32_t result = defaultValue;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        result = ReadValue(get_, 0, key, path_, log_).value_or(defaultValue);
    } else if (rc != SQLITE_DONE) {
        log_.Error("save store " + path_ + ": cannot read " + Quoted(key) + ": " + LastError());
    }
    // Resetting ends the read; a statement left on its row would keep its read transaction open,
    // and could not be bound again for the next key.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

// The value goes through the pending map even when writing works, so a newer value for the same
// key replaces one still waiting and only the latest is written.
void SqliteStore::SetInt(const std::string& key, int32_t value) {
    unsaved_[key] = value;
    if (!readOnly_) WriteUnsaved();
}

// Writes pending values in key order, each as its own commit, and stops at the first failure with
// that entry and the rest kept. If "a" failed earlier and "b" is set now, "a" is tried first and
// "b" waits behind it.
bool SqliteStore::WriteUnsaved() {
    while (!unsaved_.empty()) {
        const auto& [key, value] = *unsaved_.begin();
        sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(set_, 2, value);
        const int rc = sqlite3_step(set_);
        // The message is copied before the reset and clear calls, which may change what SQLite
        // reports.
        const std::string error = rc == SQLITE_DONE ? std::string() : LastError();
        sqlite3_reset(set_);
        sqlite3_clear_bindings(set_);
        if (rc != SQLITE_DONE) {
            // Only the first failure of a streak is logged; failing_ stays set until the map has
            // been emptied, which logs the recovery once.
            if (!failing_) {
                log_.Error("save store " + path_ + ": cannot write " + Quoted(key) + ": " + error +
                           "; keeping unsaved values in memory and retrying on the next write");
            }
            failing_ = true;
            return false;
        }
        // Key and value are references into this entry, so it is erased only after their last use,
        // and only once the commit succeeded.
        unsaved_.erase(unsaved_.begin());
    }
    if (failing_) log_.Info("save store " + path_ + ": unsaved values are written now");
    failing_ = false;
    return true;
}

std::vector<std::pair<std::string, int32_t>> SqliteStore::All() {
    std::map<std::string, int32_t> values;
    // Without a statement, rc starts as SQLITE_DONE, so a read-only store with no table lists
    // nothing and logs no error.
    int rc = all_ ? SQLITE_OK : SQLITE_DONE;
    while (all_ && (rc = sqlite3_step(all_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        // The length comes from SQLite, not from a terminator, so a key containing a zero byte
        // stays whole.
        std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(all_, 0)));
        if (auto value = ReadValue(all_, 1, key, path_, log_)) values.emplace(std::move(key), *value);
    }
    if (rc != SQLITE_DONE) log_.Error("save store " + path_ + ": cannot list the values: " + LastError());
    if (all_) sqlite3_reset(all_);
    // Pending values override the file's: with 5 stored and 8 waiting under one key, the list
    // shows 8.
    for (const auto& [key, value] : unsaved_) values[key] = value;
    return {values.begin(), values.end()};
}

// The tries are nested so that a failure to open the neighbouring file, thrown inside the inner
// handler, still reaches the outer one and ends in the in-memory store.
std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& path, Log& log) {
    try {
        try {
            return std::make_unique<SqliteStore>(path, log);
        } catch (const NotASaveStore& foreign) {
            const std::string beside = path + ".warpslide.db";
            log.Warning(std::string(foreign.what()) + "; it is left as it is, and the game keeps its progress in " + beside);
            return std::make_unique<SqliteStore>(beside, log);
        }
    } catch (const std::exception& e) {
        log.Error(std::string(e.what()) + "; progress is kept in memory for this session only");
        return std::make_unique<UnsavedStore>("Progress could not be loaded and is not being saved: " + FolderOf(path) +
                                              (FolderIsFull(path) ? " is full" : " cannot be used"));
    }
}

}  // namespace ws
