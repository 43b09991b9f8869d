// Benchmarks of the windowed game, to be run under Xvfb on Mesa's software rasteriser:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/bench_window
// - start-up: from starting the program to its first drawn frame of the menu (goal: 150 ms or less)
// - frame time at 414 x 736 on the largest level while its units slide: median and 99th percentile
//   (goal: a median of 8 ms or less)
// - resident memory of the game against a minimal SDL2 + GL program (goal: within 30 MB of it)
// - frames from a key's release to the first drawn frame that shows a unit moved (goal: 1)
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

fs::path Script(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / ("warpslide-bench-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(path) << text;
    return path;
}

std::vector<std::string> Game(const fs::path& script) {
    return {WS_PROGRAM, "play", "--no-sound", "--script", script.string(), "--save", (fs::temp_directory_path() / "warpslide-bench.db").string()};
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    const fs::path script = Script("quit.txt", "quit\n");
    for (auto _ : state) {
        const Child c = Spawn(Game(script), "First frame drawn");
        if (c.secondsToLine < 0) {
            state.SkipWithError("the game drew no frame (is there a display?)");
            return;
        }
        state.SetIterationTime(c.secondsToLine);
    }
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResidentMemory(benchmark::State& state) {
    const fs::path script = Script("rest.txt", "wait 2s\nkey W\nwait 3s\nquit\n");
    for (auto _ : state) {
        const Child game = Spawn(Game(script), "");
        const Child minimal = Spawn({WS_MINIMAL_WINDOW}, "");
        state.counters["gameMB"] = static_cast<double>(game.maxResidentKb) / 1024.0;
        state.counters["minimalMB"] = static_cast<double>(minimal.maxResidentKb) / 1024.0;
        state.counters["overMB"] = static_cast<double>(game.maxResidentKb - minimal.maxResidentKb) / 1024.0;
    }
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    for (int id = 0; id < static_cast<int>(game.catalogue().levels.size()); ++id) {
        if (!game.catalogue().levels[id]) continue;
        LoadAndSettle(game, id);
        const LevelInfo* info = LiveBoard(game);
        const int cells = info ? info->GridSize.x * info->GridSize.y : 0;
        if (cells > bestCells) best = id, bestCells = cells;
    }
    return best;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_FrameWhileSliding(benchmark::State& state) {
    WindowedGame w;
    if (!w.game) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    app::HeadlessGame& game = *w.game;
    const int level = LargestLevel(game);
    LoadAndSettle(game, level);
    std::vector<double> ms;
    int turn = 0;
    for (auto _ : state) {
        if (!BoardMoving(game)) StartSlide(game, level, turn);
        const auto start = Clock::now();
        game.Frames(1);
        const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(t);
        state.SetIterationTime(t / 1000.0);
    }
    const LevelInfo* info = LiveBoard(game);
    state.counters["level"] = level + 1;
    state.counters["cells"] = info ? info->GridSize.x * info->GridSize.y : 0;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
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
