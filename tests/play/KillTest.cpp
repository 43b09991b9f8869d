// The save survives the game being killed at any moment. The game plays and writes on a save file in a
// child process and reports each write before it starts and once it has returned (acknowledged); the
// child is killed with SIGKILL at a random moment. The file then holds, for every key, the value of the
// last acknowledged write, or of the write that was under way; it opens as a healthy store and the game
// starts again on it. WS_KILL_RUNS sets the number of runs, each of three kills on one save
// (scripts/kill-test runs 200).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "flow/LevelLoader.h"
#include "persistence/SaveDataManager.h"
#include "platform/sqlite/SqliteStore.h"
#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

namespace fs = std::filesystem;

// Tells the test, through a pipe, about every write: "B key value" before it, "A key value" once done.
class ReportingStore final : public KeyValueStore {
public:
    ReportingStore(std::unique_ptr<KeyValueStore> inner, int fd) : inner_(std::move(inner)), fd_(fd) {}
    int32_t GetInt(const std::string& key, int32_t defaultValue) override { return inner_->GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int32_t value) override {
        Say('B', key, value);
        inner_->SetInt(key, value);
        Say('A', key, value);
    }
    std::vector<std::pair<std::string, int32_t>> All() override { return inner_->All(); }

private:
    void Say(char what, const std::string& key, int32_t value) const {
        const std::string line = std::string(1, what) + " " + key + " " + std::to_string(value) + "\n";
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
    }
    std::unique_ptr<KeyValueStore> inner_;
    int fd_;
};

// The child: plays at random on random levels and flips the switches until it is killed.
[[noreturn]] void PlayUntilKilled(const std::string& save, int fd, unsigned seed) {
    ::alarm(60);  // never outlives a test that died
    ClassWideState::ResetAll();
    app::GameOptions options;
    options.openStore = [&](Log& log) { return std::make_unique<ReportingStore>(OpenSaveStore(save, log), fd); };
    app::HeadlessGame game(std::move(options));
    game.Frames(2);
    if (::write(fd, "R\n", 2) != 2) ::_exit(3);
    std::mt19937 random(seed);
    const int levels = static_cast<int>(game.catalogue().levels.size());
    const Key keys[] = {Key::W, Key::A, Key::S, Key::D};
    for (;;) {
        switch (random() % 8) {
            case 0: LevelLoader::LoadLevelByID.Raise(static_cast<int>(random() % levels)); break;
            case 1: SaveDataManager::instance->WriteUserAudioSetting(static_cast<int>(random() % 2)); break;
            case 2: SaveDataManager::instance->WriteUserMusicSetting(static_cast<int>(random() % 2)); break;
            default: game.TapKey(keys[random() % 4]); break;
        }
        game.Frames(static_cast<int>(random() % 60) + 1);
    }
}

// What the test heard before the kill: per key, the last acknowledged value and a write begun after it.
struct Heard {
    std::map<std::string, int32_t> acknowledged;
    std::map<std::string, int32_t> underWay;
    int acknowledgements = 0;

    void Line(const std::string& line) {
        std::istringstream in(line);
        char what = 0;
        std::string key;
        int32_t value = 0;
        if (!(in >> what >> key >> value)) return;
        if (what == 'B') underWay[key] = value;
        if (what == 'A') {
            acknowledged[key] = value;
            underWay.erase(key);
            ++acknowledgements;
        }
    }
};

class Child {
public:
    Child(const std::string& save, unsigned seed) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            PlayUntilKilled(save, fds[1], seed);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) Kill();
        if (fd_ >= 0) ::close(fd_);
    }
    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // Reads what the child reports for that long; false once the pipe closed (the child is gone).
    bool Listen(int milliseconds, Heard& heard) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
            pollfd p{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            if (!Read(heard)) return false;
        }
        return true;
    }
    // SIGKILL, then every line written before it. Returns how the child ended.
    int Kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    void Drain(Heard& heard) {
        while (Read(heard)) {
        }
    }
    bool ready = false;

private:
    bool Read(Heard& heard) {
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (line == "R")
                ready = true;
            else
                heard.Line(line);
        }
        return true;
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;  // a line cut short by the kill is never completed
};

int Runs() {
    const char* runs = std::getenv("WS_KILL_RUNS");
    return runs ? std::atoi(runs) : 3;
}

// The save on disk after the kill matches what the game was told was written. Returns what is stored.
std::map<std::string, int32_t> ExpectProgressKept(const fs::path& save, const Heard& heard) {
    Log log;
    log.SetEchoToStderr(false);
    LogCapture capture(log);
    std::map<std::string, int32_t> stored;
    {
        SqliteStore store(save.string(), log);
        for (const auto& [key, value] : store.All()) stored[key] = value;
    }
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
    for (const auto& [key, value] : heard.acknowledged) {
        auto it = stored.find(key);
        if (it == stored.end()) {
            ADD_FAILURE() << key << " was acknowledged as " << value << " and is lost";
            continue;
        }
        auto underWay = heard.underWay.find(key);
        if (it->second != value) {
            EXPECT_TRUE(underWay != heard.underWay.end() && underWay->second == it->second)
                << key << ": acknowledged " << value << ", stored " << it->second;
        }
    }
    for (const auto& [key, value] : stored) {
        if (heard.acknowledged.contains(key)) continue;
        auto underWay = heard.underWay.find(key);
        EXPECT_TRUE(underWay != heard.underWay.end() && underWay->second == value) << key << " = " << value << " was never written";
    }
    for (const auto& entry : fs::directory_iterator(save.parent_path()))
        EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
    return stored;
}

TEST(KillTest, ProgressSurvivesSigkillAtRandomMoments) {
    const fs::path folder = fs::temp_directory_path() / ("warpslide-kill-" + std::to_string(::getpid()));
    std::minstd_rand random(12345);
    int acknowledgements = 0;
    const int runs = Runs();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path save = folder / "save.db";
        Heard heard;
        // Several lives on one save: each starts from what the last one left.
        for (int life = 0; life < 3; ++life) {
            Child child(save.string(), static_cast<unsigned>(random()));
            ASSERT_TRUE(child.started());
            while (!child.ready) ASSERT_TRUE(child.Listen(100, heard)) << "the game ended before it was killed";
            ASSERT_TRUE(child.Listen(static_cast<int>(random() % 400), heard)) << "the game ended before it was killed";
            const int status = child.Kill();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            child.Drain(heard);
            // The next life starts from what is on disk.
            heard.acknowledged = ExpectProgressKept(save, heard);
            heard.underWay.clear();
            if (HasFailure()) return;
        }
        acknowledgements += heard.acknowledgements;
        // The game starts again on the save and comes up cleanly.
        ClassWideState::ResetAll();
        app::GameOptions options;
        options.saveFile = save.string();
        app::HeadlessGame game(std::move(options));
        LogCapture capture(game.engine().log());
        game.Frames(3);
        for (const LogLine& line : capture.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    fs::remove_all(folder);
    EXPECT_GT(acknowledgements, 0) << "no write was acknowledged in any run: the kills came too early";
    std::printf("[ kill ] %d runs, %d acknowledged writes, every one kept\n", runs, acknowledgements);
}

}  // namespace
}  // namespace ws::play
