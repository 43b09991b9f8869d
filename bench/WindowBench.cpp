// Benchmarks of the windowed game beside a minimal SDL2 + OpenGL 3.3 program (bench_minimal_window:
// clear and swap at 414 x 736), each figure measured for both in the same run, turn about, and
// reported as min and median of each, with their difference and ratio. Run under Xvfb on Mesa's
// software rasteriser (bench/compare does):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/bench_window
// - start-up: from starting the program to its first drawn frame (the game's menu), without and with sound
// - resident memory (peak RSS) of the game on the menu and a level, without sound and with music playing
// - both again for a first start: every run with an empty cache folder, so the driver's shader cache
//   and the game's kept programs are empty and its shaders are compiled
// - frame time at 414 x 736 on the largest level while its units slide, every frame measured; the
//   minimal program's clear and swap on the same window and context
// - frames from a key's release to the first drawn frame that shows a unit moved (goal: 1)
// Sound goes to OpenAL Soft's null device (ALSOFT_DRIVERS=null), which mixes in real time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameBench.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlDisplay.h"

extern char** environ;

namespace ws::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The game program: $WARPSLIDE_PROGRAM (bench/compare points it at another build), else this build's.
std::string GameProgram() {
    const char* given = std::getenv("WARPSLIDE_PROGRAM");
    return given && *given ? given : WS_PROGRAM;
}

struct Child {
    double secondsToLine = -1.0;  // until the awaited line appeared on its standard error
    long maxResidentKb = 0;
    int status = -1;
};

// Starts a program, reads its standard error until a line containing `awaited` (if any), and reaps it.
Child Spawn(const std::vector<std::string>& args, const std::string& awaited) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child child;
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return child;
    }
    FILE* err = fdopen(pipeFds[0], "r");
    char line[4096];
    while (err && fgets(line, sizeof line, err)) {
        if (!awaited.empty() && child.secondsToLine < 0 && std::string(line).find(awaited) != std::string::npos)
            child.secondsToLine = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (err) fclose(err);
    struct rusage usage {};
    wait4(pid, &child.status, 0, &usage);
    child.maxResidentKb = usage.ru_maxrss;
    return child;
}

// While it lives, started programs get an empty cache folder of their own (XDG_CACHE_HOME), new for
// each one made: they start as on a machine where the game never ran.
class EmptyCache {
public:
    explicit EmptyCache(bool wanted) : wanted_(wanted) {
        if (!wanted_) return;
        if (const char* old = std::getenv("XDG_CACHE_HOME")) old_ = old, hadOld_ = true;
        folder_ = fs::temp_directory_path() / ("warpslide-bench-cache-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
    ~EmptyCache() {
        if (!wanted_) return;
        fs::remove_all(folder_);
        if (hadOld_) setenv("XDG_CACHE_HOME", old_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
    EmptyCache(const EmptyCache&) = delete;
    EmptyCache& operator=(const EmptyCache&) = delete;

private:
    bool wanted_;
    bool hadOld_ = false;
    std::string old_;
    fs::path folder_;
};

fs::path Script(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / ("warpslide-bench-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(path) << text;
    return path;
}

std::vector<std::string> Game(const fs::path& script, bool sound) {
    const fs::path save = fs::temp_directory_path() / ("warpslide-bench-" + std::to_string(getpid()) + ".db");
    std::vector<std::string> args{GameProgram(), "play", "--script", script.string(), "--save", save.string()};
    if (!sound) args.push_back("--no-sound");
    return args;
}

// The game's figure and the minimal program's, side by side.
void ReportPair(benchmark::State& state, const std::string& unit, const std::vector<double>& game, const std::vector<double>& base) {
    const Spread g = SpreadOf(game), b = SpreadOf(base);
    state.counters["game_min_" + unit] = g.min;
    state.counters["game_median_" + unit] = g.median;
    state.counters["base_min_" + unit] = b.min;
    state.counters["base_median_" + unit] = b.median;
    state.counters["over_" + unit] = g.median - b.median;
    state.counters["ratio"] = b.median > 0 ? g.median / b.median : 0.0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const bool sound = state.range(0) != 0;
    setenv("ALSOFT_DRIVERS", "null", 0);
    const fs::path script = Script("quit.txt", "quit\n");
    std::vector<double> game, base;
    for (auto _ : state) {
        const Child minimal = Spawn({WS_MINIMAL_WINDOW, "1"}, "First frame drawn");
        const EmptyCache fresh(state.range(1) != 0);
        const Child c = Spawn(Game(script, sound), "First frame drawn");
        if (c.secondsToLine < 0 || minimal.secondsToLine < 0) {
            state.SkipWithError("no frame drawn (is there a display?)");
            return;
        }
        game.push_back(c.secondsToLine * 1000.0);
        base.push_back(minimal.secondsToLine * 1000.0);
        state.SetIterationTime(c.secondsToLine);
    }
    ReportPair(state, "ms", game, base);
}
BENCHMARK(BM_StartToFirstFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"sound", "first"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// A few seconds on the menu, a level and a swipe: with sound the menu's music plays throughout.
void BM_ResidentMemory(benchmark::State& state) {
    const bool sound = state.range(0) != 0;
    setenv("ALSOFT_DRIVERS", "null", 0);
    const fs::path script = Script("rest.txt", "wait 2s\nkey W\nwait 3s\nquit\n");
    std::vector<double> game, base;
    for (auto _ : state) {
        const Child minimal = Spawn({WS_MINIMAL_WINDOW, "300"}, "");
        const EmptyCache fresh(state.range(1) != 0);
        const Child g = Spawn(Game(script, sound), "");
        game.push_back(static_cast<double>(g.maxResidentKb) / 1024.0);
        base.push_back(static_cast<double>(minimal.maxResidentKb) / 1024.0);
    }
    ReportPair(state, "MB", game, base);
}
BENCHMARK(BM_ResidentMemory)->Args({0, 0})->Args({1, 0})->Args({0, 1})->ArgNames({"music", "first"})->Iterations(3)->Unit(benchmark::kMillisecond);

// The whole game on a real window and the GL renderer, stepped a frame at a time like the headless one.
struct WindowedGame {
    WindowedGame() {
        std::string error;
        if (!display->Open({.vsync = false}, error)) return;
        options.adjustServices = [this](EngineServices& s) {
            s.renderer = CreateGlRenderer();
            s.display = std::move(display);
        };
        game = std::make_unique<app::HeadlessGame>(options);
    }
    std::unique_ptr<SdlDisplay> display = std::make_unique<SdlDisplay>();
    app::GameOptions options{};
    std::unique_ptr<app::HeadlessGame> game;
};

LevelInfo* LiveBoard(app::HeadlessGame& game) {
    GameObject* board = game.Find("LevelLoader")->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get();
    return board ? board->GetComponent<LevelInfo>() : nullptr;
}

int LargestLevel(app::HeadlessGame& game) {
    int best = 0, bestCells = 0;
    const auto& data = game.catalogue().data;
    for (int id = 0; id < static_cast<int>(data.size()); ++id)
        if (data[id] && data[id]->width * data[id]->height > bestCells) best = id, bestCells = data[id]->width * data[id]->height;
    return best;
}

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Every frame is measured, the ones that take a key included. Then the minimal program's frame (clear
// and swap) on the same window, as many times.
void BM_FrameWhileSliding(benchmark::State& state) {
    WindowedGame w;
    if (!w.game) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    app::HeadlessGame& game = *w.game;
    const int level = LargestLevel(game);
    LoadAndSettle(game, level);
    WarmUp(game);
    constexpr Key kKeys[] = {Key::D, Key::W, Key::A, Key::S};
    std::vector<double> ms, base;
    int turn = 0, idleKeys = 0, moving = 0;
    for (auto _ : state) {
        if (!BoardMoving(game)) {
            if (LevelFinished(game) || idleKeys >= 4) {
                LoadAndSettle(game, level);
                idleKeys = 0;
            }
            game.TapKey(kKeys[turn++ % 4]);
            ++idleKeys;
        } else {
            idleKeys = 0;
            ++moving;
        }
        const auto start = Clock::now();
        game.Frames(1);
        ms.push_back(Ms(start));
        state.SetIterationTime(ms.back() / 1000.0);
    }
    Display& display = game.engine().display();
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const auto start = Clock::now();
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display.Present();
        base.push_back(Ms(start));
    }
    state.counters["level"] = level + 1;
    state.counters["moving%"] = 100.0 * moving / static_cast<double>(std::max<std::size_t>(1, ms.size()));
    state.counters["game_p99_ms"] = SpreadOf(ms).p99;
    ReportPair(state, "ms", ms, base);
}
BENCHMARK(BM_FrameWhileSliding)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_KeyToMovedFrame(benchmark::State& state) {
    WindowedGame w;
    if (!w.game) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    app::HeadlessGame& game = *w.game;
    int worst = 0, total = 0, presses = 0;
    for (auto _ : state) {
        LoadAndSettle(game, 0);
        GameObject* player = nullptr;
        for (const auto& unit : LiveBoard(game)->MovingUnitTileMap->children())
            if (unit->CompareTag("Player")) player = unit.get();
        const Vec3 before = player->position();
        game.ReleaseKey(Key::D);  // level 1's player can go right
        int frames = 0;
        while (frames < 60 && player->position() == before) {
            game.Frames(1);  // each frame is drawn and presented at its end
            ++frames;
        }
        worst = std::max(worst, frames);
        total += frames;
        ++presses;
    }
    state.counters["frames"] = static_cast<double>(total) / presses;
    state.counters["worstFrames"] = worst;
}
BENCHMARK(BM_KeyToMovedFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ws::bench

BENCHMARK_MAIN();
