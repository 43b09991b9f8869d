// warpslide: one program with subcommands: play (the window), run --headless, validate, solve.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"warpslide: a 3D sliding-block puzzle. Swipe or press W, A, S, D to push every unit at once."};
    app.set_version_flag("--version", std::string("warpslide ") + WS_VERSION);
    app.require_subcommand(0, 1);

    ws::app::RunOptions run;
    auto* runCommand = app.add_subcommand("run", "Run the game without a window, driven by a script, writing a JSON record");
    runCommand->add_flag("--headless", run.headless, "No window and no sound device (the only mode of run)")->required();
    runCommand->add_option("--levels", run.levels, "Folder holding catalogue.json and the level files")->check(CLI::ExistingDirectory);
    runCommand->add_option("--save", run.save, "Save file (SQLite); without it nothing is kept after the run");
    runCommand->add_option("--seed", run.seed, "Seed of the random source");
    runCommand->add_option("--frame-time", run.frameTime, "Seconds per frame")->check(CLI::Range(0.0001f, 10.0f));
    runCommand->add_option("--script", run.script, "Script of timed events (docs/runner.md)")->check(CLI::ExistingFile);
    runCommand->add_option("--record", run.record, "Where the JSON record goes (one object per snapshot); default: standard output");
    runCommand->add_option("--frames", run.frames, "Frames to run when no script is given")->check(CLI::NonNegativeNumber);
    runCommand->add_flag("--log", run.log, "Echo the game's log to standard error");

    std::vector<std::string> validatePaths;
    auto* validate = app.add_subcommand("validate", "Check level files, or every level of a catalogue folder");
    validate->add_option("paths", validatePaths, "Level files (.tmj) or folders with catalogue.json")->required()->check(CLI::ExistingPath);

    ws::app::SolveOptions solve;
    auto* solveCommand = app.add_subcommand("solve", "The fewest swipes that complete each level, with and without every star, and a route for each");
    solveCommand->add_option("--levels", solve.levels, "Folder holding catalogue.json, for level IDs and when no level is named")->check(CLI::ExistingDirectory);
    solveCommand->add_option("levels", solve.targets, "Level files (.tmj), catalogue folders, or level IDs (level 1 is ID 0); default: every level");
    solveCommand->add_flag("--json", solve.json, "Print the results as JSON");
    solveCommand->add_option("--max-states", solve.maxStates, "Give up on a level after this many boards at rest")->check(CLI::PositiveNumber);

    CLI11_PARSE(app, argc, argv);

    if (*runCommand) return ws::app::RunHeadless(run);
    if (*validate) return ws::app::ValidateLevels(validatePaths);
    if (*solveCommand) return ws::app::SolveLevels(solve);
    // The windowed face comes later; until then say how to play without it.
    std::printf("warpslide %s: the window is not built yet. Play without one:\n"
                "  warpslide run --headless --script docs/examples/level1.txt   (a scripted game, JSON record on stdout)\n"
                "  warpslide --help                                              (every subcommand and flag)\n",
                WS_VERSION);
    return 0;
}
