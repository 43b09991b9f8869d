// The SQLite save store: durable values, key order, damaged files moved aside, the fallback and the default path.
#include "platform/sqlite/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/sqlite/SavePath.h"
#include "platform/headless/MemoryStore.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// Works on real files: a SqliteStore writes, and a second store, the raw bytes or a separate
// SQLite connection shows what reached the disk. OpenSaveStore is tested on top of that for its
// choices, which are a store beside another program's database or one in memory when no file can
// be made. Inner scopes close a store before its file is examined or reopened. LogCapture counts
// the lines as well as reading them, so a problem reported twice fails too. The last part checks
// the default path against the environment.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Runs SQL on a file with a connection of its own, as another program would.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT returns only from this helper; the calling test records the failure and carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterized tests hold slashes, which would be taken for directories:
        // "Kinds/DamagedFileTest" becomes "Kinds-DamagedFileTest".
        for (char& c : name) {
            if (c == '/') c = '-';
        }
        dir_ = fs::temp_directory_path() / ("warpslide-" + std::to_string(getpid()) + "-" + name);
        // A process id can come round again, so files left by a run that did not finish are
        // cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.SetEchoToStderr(false);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string File(const std::string& name = "save.db") const { return (dir_ / name).string(); }

    fs::path dir_;
    Log log_;
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
    // Quotes and SQL inside a key must be stored as plain text, the empty key is a key like any
    // other, and both ends of the int32 range must come back unchanged.
    const std::vector<std::pair<std::string, int32_t>> values = {
        {"coins", 42}, {"level.3.stars", -7}, {"it's \"quoted\"; DROP TABLE entries", 1},
        {"max", INT32_MAX}, {"min", INT32_MIN}, {"", 5},
    };
    {
        SqliteStore store(File(), log_);
        for (const auto& [key, value] : values) store.SetInt(key, value);
        store.SetInt("coins", 43);  // overwrites
    }
    SqliteStore reopened(File(), log_);
    EXPECT_EQ(reopened.GetInt("coins", 0), 43);
    for (const auto& [key, value] : values) {
        if (key != "coins") {
            EXPECT_EQ(reopened.GetInt(key, 0), value) << key;
        }
    }
}

TEST_F(SqliteStoreTest, EveryWriteIsCommittedWhenSetReturns) {
    SqliteStore writer(File(), log_);
    writer.SetInt("coins", 9);
    // Another connection sees it while the writer is still open: nothing waits in a transaction.
    SqliteStore reader(File(), log_);
    // The reader opened the file on its own, so it can only see what has been committed.
    EXPECT_EQ(reader.GetInt("coins", 0), 9);
    // Checked while the stores are open, because SQLite normally deletes the -wal file when the
    // last connection closes.
    EXPECT_TRUE(fs::exists(File() + "-wal")) << "the store should run in WAL mode";
}

TEST_F(SqliteStoreTest, MissingKeyGivesTheDefault) {
    SqliteStore store(File(), log_);
    EXPECT_EQ(store.GetInt("coins", 17), 17);
    store.SetInt("coins", 3);
    // A key that is only the beginning of a stored one does not match it.
    EXPECT_EQ(store.GetInt("coin", -1), -1);
    EXPECT_EQ(store.GetInt("coins", -1), 3);
}

TEST_F(SqliteStoreTest, AllListsEveryKeyInKeyOrder) {
    // Keys sort by their bytes, not by language or number: "B" (0x42) comes before "a" (0x61),
    // "a10" before "a2" because '1' is less than '2', and the accented key, which starts with
    // 0xc3, comes last.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"B", 1}, {"a", 2}, {"a10", 3}, {"a2", 4}, {"b", 5}, {"\xc3\xa9t\xc3\xa9", 6},
    };
    {
        SqliteStore store(File(), log_);
        // Written backwards, so a list in order of insertion would not pass.
        for (auto it = expected.rbegin(); it != expected.rend(); ++it) store.SetInt(it->first, it->second);
        EXPECT_EQ(store.All(), expected);
    }
    SqliteStore reopened(File(), log_);
    EXPECT_EQ(reopened.All(), expected);
    MemoryStore memory;  // both stores agree on the order
    for (const auto& [key, value] : expected) memory.SetInt(key, value);
    EXPECT_EQ(memory.All(), expected);
}

// A save store of many pages, written in one go.
void MakeLargeStore(const std::string& file) {
    Log quiet;
    quiet.SetEchoToStderr(false);
    // The temporary store creates the table and closes at the end of this statement, before RunSql
    // opens the file by itself. The SQL then adds level.1 to level.2000 in one statement, which is
    // much quicker than 2000 separate commits.
    SqliteStore(file, quiet).SetInt("coins", 1);
    RunSql(file, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO entries (key, value) SELECT 'level.' || i, i FROM n");
}

// One way to spoil a save file; the name becomes part of the test's name.
struct Damage {
    const char* name;
    // Called with a path where nothing exists yet, and leaves the damaged file there.
    std::function<void(const std::string& file)> apply;
};

// SqliteStoreTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideWithAWarningAndAFreshStoreWorks) {
    const std::string file = File();
    GetParam().apply(file);
    // Read before the store opens, since opening moves the file away.
    const std::string damagedBytes = ReadFile(file);

    LogCapture capture(log_);
    {
        SqliteStore store(file, log_);
        // Two of the kinds start from a store holding coins = 1. The default shows that nothing
        // was salvaged into the new file.
        EXPECT_EQ(store.GetInt("coins", -1), -1);
        store.SetInt("coins", 5);
        EXPECT_EQ(store.All().size(), 1u);
    }
    const std::string moved = file + ".damaged-1";
    // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
    EXPECT_TRUE(ReadFile(moved) == damagedBytes) << "the damaged file is kept as it was";
    ASSERT_EQ(capture.lines().size(), 1u);
    const LogLine& warning = capture.lines()[0];
    EXPECT_EQ(warning.level, LogLevel::Warning);
    EXPECT_NE(warning.text.find(file + " is damaged"), std::string::npos) << warning.text;
    EXPECT_NE(warning.text.find("moved it to " + moved), std::string::npos) << warning.text;

    SqliteStore reopened(file, log_);
    EXPECT_EQ(reopened.GetInt("coins", -1), 5);
    // The capture is still running, so a second warning on reopening would be counted here.
    EXPECT_EQ(capture.lines().size(), 1u) << "the fresh store opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(
        Damage{"JunkBytes",
               [](const std::string& file) {
                   std::string junk;
                   for (int i = 0; i < 300; ++i) junk += "not a save file " + std::to_string(i * 7919 % 1000) + "\n";
                   WriteFile(file, junk);
               }},
        Damage{"HeaderThenJunk",
               [](const std::string& file) { WriteFile(file, std::string("SQLite format 3\0", 16) + std::string(8176, '\x5a')); }},
        Damage{"TruncatedStore",
               [](const std::string& file) {
                   MakeLargeStore(file);
                   // The first half keeps a valid header that speaks of more pages than the file
                   // now has.
                   fs::resize_file(file, fs::file_size(file) / 2);
               }},
        Damage{"OverwrittenPages",
               [](const std::string& file) {
                   MakeLargeStore(file);
                   // Opening for both reading and writing keeps the content; output alone would
                   // empty the file first.
                   std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
                   f.seekp(4096);  // past the header page: into the table's pages
                   // Three pages of junk behind an intact first page, so looking at the header
                   // alone would not find the damage.
                   const std::string junk(3 * 4096, '\x7f');
                   f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
               }}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

// Another program's healthy database at the save path is left exactly as it is; the game keeps its
// progress in a store beside it, and finds it there again on the next run.
TEST_F(SqliteStoreTest, AnotherProgramsDatabaseIsLeftAndAStoreBesideItIsUsed) {
    // The second database has a table called entries too, but with other columns, so the table's
    // name is not enough to take the file for a save.
    const std::function<void(const std::string&)> foreign[] = {
        [](const std::string& file) { fs::copy_file(std::string(WS_FIXTURES_DIR) + "/saves/foreign.db", file); },
        [](const std::string& file) { RunSql(file, "CREATE TABLE entries (name TEXT, score REAL); INSERT INTO entries VALUES ('x', 1.5);"); },
    };
    for (const auto& make : foreign) {
        const std::string file = File();
        // Both cases use the same path. Without this the copy or CREATE TABLE would meet an old
        // file, and the coins saved in the first round could pass for those of the second.
        fs::remove(file);
        fs::remove(file + ".warpslide.db");
        make(file);
        const std::string bytes = ReadFile(file);
        LogCapture capture(log_);
        {
            auto store = OpenSaveStore(file, log_);
            ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
            EXPECT_EQ(dynamic_cast<SqliteStore*>(store.get())->path(), file + ".warpslide.db");
            store->SetInt("coins", 5);
        }
        // Compared once the store has closed, so anything written on closing would show as well.
        EXPECT_TRUE(ReadFile(file) == bytes) << "the other program's file is untouched";
        EXPECT_FALSE(fs::exists(file + ".damaged-1"));
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(capture.lines()[0].text.find(file + " is another program's database"), std::string::npos) << capture.lines()[0].text;
        EXPECT_NE(capture.lines()[0].text.find("it is left as it is"), std::string::npos) << capture.lines()[0].text;
        // A second opening has to come to the same neighbour and find the coins there.
        EXPECT_EQ(OpenSaveStore(file, log_)->GetInt("coins", 0), 5);
    }
}

TEST_F(SqliteStoreTest, DamagedFilesNeverReplaceEarlierOnesAndTakeTheirWalAndShmAlong) {
    const std::string file = File();
    // With number 1 taken, the damaged file must become number 2 and leave the earlier one alone.
    WriteFile(file + ".damaged-1", "earlier");
    WriteFile(file, std::string(4096, 'j'));
    // SQLite finds these two by adding -wal and -shm to the database's name. They move under the
    // matching new name, so they stay with the damaged file and are not left beside the fresh one.
    WriteFile(file + "-wal", "wal junk");
    WriteFile(file + "-shm", "shm junk");
    {
        LogCapture capture(log_);
        SqliteStore store(file, log_);
        store.SetInt("coins", 1);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].text.find(file + ".damaged-2"), std::string::npos) << capture.lines()[0].text;
    }
    EXPECT_EQ(ReadFile(file + ".damaged-1"), "earlier");
    EXPECT_EQ(ReadFile(file + ".damaged-2"), std::string(4096, 'j'));
    EXPECT_EQ(ReadFile(file + ".damaged-2-wal"), "wal junk");
    EXPECT_EQ(ReadFile(file + ".damaged-2-shm"), "shm junk");
    EXPECT_EQ(SqliteStore(file, log_).GetInt("coins", 0), 1);
}

TEST_F(SqliteStoreTest, AWriteThatCannotReachTheFileIsKeptAndRetried) {
    const std::string file = File();
    // With no busy timeout a locked write fails at once instead of waiting for the other program.
    SqliteStore store(file, log_, /*busyTimeoutMs=*/0);
    store.SetInt("coins", 1);

    sqlite3* other = nullptr;  // another program holds the write lock
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In WAL mode this keeps other writers out but still lets them read.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture capture(log_);
    store.SetInt("coins", 2);
    store.SetInt("stars", 3);
    // Reads put the unsaved values over the file, which still says coins = 1, so the game sees its
    // own writes even while none can be stored.
    EXPECT_EQ(store.GetInt("coins", 0), 2);
    EXPECT_EQ(store.All(), (std::vector<std::pair<std::string, int32_t>>{{"coins", 2}, {"stars", 3}}));
    EXPECT_EQ(store.unsavedCount(), 2u);
    ASSERT_EQ(capture.lines().size(), 1u) << "one error per failing spell, not per write";
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture.lines()[0].text.find(file), std::string::npos) << capture.lines()[0].text;

    // Letting go of the lock saves nothing by itself; the next SetInt carries the two waiting
    // values along with its own, which is why the reader finds all three.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.SetInt("moves", 4);
    EXPECT_EQ(store.unsavedCount(), 0u);
    SqliteStore reader(file, log_);
    EXPECT_EQ(reader.All(), (std::vector<std::pair<std::string, int32_t>>{{"coins", 2}, {"moves", 4}, {"stars", 3}}));
}

TEST_F(SqliteStoreTest, OpenSaveStoreCreatesMissingDirectories) {
    // Neither "deep" nor "er" exists, so more than one level has to be created.
    const std::string file = (dir_ / "deep" / "er" / "save.db").string();
    LogCapture capture(log_);
    auto store = OpenSaveStore(file, log_);
    ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    store->SetInt("coins", 8);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SqliteStoreTest, OpenSaveStoreFallsBackToMemoryWhenNoFileCanBeMade) {
    WriteFile(dir_ / "plain-file", "x");
    fs::create_directories(dir_ / "a-directory");
    // Two ways to fail: a parent that is a plain file, under which no directory can be made, and a
    // path that is itself a directory and cannot be opened as a database.
    for (const std::string& file : {(dir_ / "plain-file" / "save.db").string(), (dir_ / "a-directory").string()}) {
        LogCapture capture(log_);
        auto store = OpenSaveStore(file, log_);
        ASSERT_EQ(dynamic_cast<SqliteStore*>(store.get()), nullptr) << file;
        // The player is told the directory, while the log line below has to name the full path.
        EXPECT_EQ(store->notice(), "Progress could not be loaded and is not being saved: " + fs::path(file).parent_path().string() + " cannot be used");
        // The store in memory still works for the session, though nothing reaches the disk.
        store->SetInt("coins", 2);
        EXPECT_EQ(store->GetInt("coins", 0), 2);
        ASSERT_EQ(capture.lines().size(), 1u) << file;
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
        EXPECT_NE(capture.lines()[0].text.find(file), std::string::npos) << capture.lines()[0].text;
    }
}

// Sets an environment variable (or unsets it, for nullopt) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string, because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    // Puts back the old value, or unsets the variable if there was none before.
    ~ScopedEnv() { Apply(old_); }
    // A copy would restore the variable a second time, possibly after a later scope had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SavePathTest, FollowsTheXdgDataDirectory) {
    // A trailing slash must not be doubled. An unset, empty or relative XDG_DATA_HOME is passed
    // over in favour of .local/share under HOME.
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::string home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/me", "/home/p", "/data/me/warpslide/save.db"},
        {"/data/me/", "/home/p", "/data/me/warpslide/save.db"},
        {std::nullopt, "/home/p", "/home/p/.local/share/warpslide/save.db"},
        {"", "/home/p", "/home/p/.local/share/warpslide/save.db"},
        {"relative/data", "/home/p", "/home/p/.local/share/warpslide/save.db"},
    };
    for (const Case& c : cases) {
        // Made anew for each case and undone at its end, so neither the next case nor a later test
        // inherits the values.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultSavePath(), c.expected) << "XDG_DATA_HOME=" << c.xdgDataHome.value_or("(unset)");
    }
}

}  // namespace
}  // namespace ws
