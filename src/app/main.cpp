// warpslide: one program with subcommands: play (the window, the default), run --headless, validate, solve, rate, generate.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "content/Tuning.h"

namespace {

// "414x736" -> 414, 736; throws a validation error naming the flag otherwise.
void ParseSize(const std::string& text, ws::app::PlayOptions& play) {
    // The fourth item, rest, catches trailing text, since sscanf returns 3 only when nothing
    // follows the second number: "414x736" reads three items, "414x736p" reads four and "414" only
    // one, so the last two are refused.
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 16384 || h > 16384)
        throw CLI::ValidationError("--size", "'" + text + "' is no window size: give WIDTHxHEIGHT, such as 414x736 (64 to 16384 each)");
    play.width = w;
    play.height = h;
}

// The window's flags, on the program itself (warpslide alone plays) and on its play subcommand.
void AddPlayOptions(CLI::App& app, ws::app::PlayOptions& play) {
    // Each option keeps a reference to a field of play and writes it when the flag is given; a
    // flag left out leaves the field's own default. The caller's struct therefore has to outlive
    // the parse.
    app.add_option("--levels", play.levels, "Folder holding catalogue.json and the level files")->check(CLI::ExistingDirectory);
    app.add_option("--save", play.save, "Save file (SQLite); default: warpslide/save.db in the XDG data directory");
    app.add_option("--seed", play.seed, "Seed of the random source");
    app.add_flag("--fullscreen", play.fullscreen, "Fill the screen");
    app.add_option_function<std::string>("--size", [&play](const std::string& s) { ParseSize(s, play); },
                                         "Window size in points, WIDTHxHEIGHT (default 414x736)");
    app.add_flag("--debug-grid", play.debugGrid, "Show the grid debug view: a sphere on every cell, red when taken (F1 toggles it)");
    app.add_option("--ad-fill-rate", play.adFillRate, "Share of simulated ad loads that fill (default 0.9)")->check(CLI::Range(0.0, 1.0));
    app.add_option("--ad-delay", play.adDelay, "Seconds from a simulated ad load to its answer (default 2)")->check(CLI::Range(0.0, 3600.0));
    app.add_flag("--no-sound", play.noSound, "Play silently, without opening a sound device");
    app.add_option("--script", play.script, "Drive the window with a script (docs/runner.md), with tap, screenshot and quit")->check(CLI::ExistingFile);
    // The lower limit keeps a given value above zero, because the window code reads zero or less
    // as no fixed time: WindowLoop then measures the frames, and MakeWindowServices asks for
    // vsync. At 0.1 a frame is worth six logic steps of 1/60 s.
    app.add_option("--frame-time", play.frameTime, "Seconds per display frame, frames as fast as they are drawn (for scripts and benchmarks; the game's logic keeps its 1/60 s steps); default: measured, at the display's pace")
        ->check(CLI::Range(0.0001f, 0.1f));
}

}  // namespace

// Declares the whole command line, parses it once, then hands the filled options to one command,
// whose result becomes the exit status. The option structs are locals of main, so they outlive
// both the parse, which writes them by reference, and the command that reads them.
int main(int argc, char** argv) {
    CLI::App app{"warpslide: a 3D sliding-block puzzle. Swipe or press W, A, S, D (or the arrows) to push every unit at once.\n"
                 "Without a subcommand it plays in a window, like `warpslide play`."};
    app.set_version_flag("--version", std::string("warpslide ") + WS_VERSION);
    // Giving no subcommand is allowed and falls through to the window at the end of main; two at
    // once are an error.
    app.require_subcommand(0, 1);

    ws::app::PlayOptions play;
    // Both registrations write into the one play struct, so `warpslide --seed 3` and `warpslide
    // play --seed 3` end up the same for RunWindowed.
    AddPlayOptions(app, play);
    auto* playCommand = app.add_subcommand("play", "Play in a window (the default)");
    AddPlayOptions(*playCommand, play);

    ws::app::RunOptions run;
    auto* runCommand = app.add_subcommand("run", "Run the game without a window, driven by a script, writing a JSON record");
    // Being required, the flag makes a bare `warpslide run` fail in the parser, so RunHeadless is
    // reached only with it given.
    runCommand->add_flag("--headless", run.headless, "No window and no sound device (the only mode of run)")->required();
    runCommand->add_option("--levels", run.levels, "Folder holding catalogue.json and the level files")->check(CLI::ExistingDirectory);
    runCommand->add_option("--save", run.save, "Save file (SQLite); without it nothing is kept after the run");
    runCommand->add_option("--seed", run.seed, "Seed of the random source");
    runCommand->add_option("--frame-time", run.frameTime, "Seconds per display frame (the game's logic keeps its 1/60 s steps)")->check(CLI::Range(0.0001f, 10.0f));
    runCommand->add_option("--script", run.script, "Script of timed events (docs/runner.md)")->check(CLI::ExistingFile);
    runCommand->add_option("--record", run.record, "Where the JSON record goes (one object per snapshot); default: standard output");
    runCommand->add_option("--frames", run.frames, "Frames to run when no script is given")->check(CLI::NonNegativeNumber);
    runCommand->add_flag("--log", run.log, "Echo the game's log to standard error");
    // Each value is tried on a throwaway Tuning, so one that ApplyTuning refuses stops the program
    // at parsing. For CLI11 an empty string from a validator means accepted, and other text is the
    // error message. Only the text is kept in run.set; the trial's result is dropped.
    runCommand->add_option("--set", run.set, "Change an authored tuning value, NAME=VALUE (repeatable):\n" + ws::content::TuningHelp())
        ->check(CLI::Validator([](std::string& text) { ws::content::Tuning t; std::string e; return ws::content::ApplyTuning(text, t, e) ? "" : e; }, "NAME=VALUE"));

    std::vector<std::string> validatePaths;
    auto* validate = app.add_subcommand("validate", "Check level files, or every level of a catalogue folder");
    validate->add_option("paths", validatePaths, "Level files (.tmj) or folders with catalogue.json")->required()->check(CLI::ExistingPath);
    ws::solver::SearchLimits validateLimits;
    // The search's bounds: a level whose space is larger is "not proven within N states", a fault.
    const auto searchLimits = [](CLI::App* command, uint64_t& states, uint64_t& megabytes) {
        // The option keeps a reference to the caller's own variable, so callers must pass fields
        // that live until the parse is done, as validateLimits and solve do. Zero is refused.
        command->add_option("--max-states", states, "Leave a level not proven after this many boards at rest (default " +
                                                        std::to_string(ws::solver::kDefaultMaxStates) + ")")
            ->check(CLI::PositiveNumber);
        command->add_option("--max-memory", megabytes, "Megabytes the search may take, 16 to 1024; it keeps fewer boards rather than more (default " +
                                                           std::to_string(ws::solver::kDefaultMaxMegabytes) + ")")
            ->check(CLI::Range(16, 1024));
    };
    searchLimits(validate, validateLimits.maxStates, validateLimits.maxMegabytes);

    ws::app::SolveOptions solve;
    auto* solveCommand = app.add_subcommand("solve", "The fewest swipes that complete each level, with and without every star, and a route for each");
    // The flag --levels and the positional levels are two options: in `solve --levels dir 0 3`,
    // dir goes to solve.levels while 0 and 3 go to solve.targets.
    solveCommand->add_option("--levels", solve.levels, "Folder holding catalogue.json, for level IDs and when no level is named")->check(CLI::ExistingDirectory);
    solveCommand->add_option("levels", solve.targets, "Level files (.tmj), catalogue folders, or level IDs (level 1 is ID 0); default: every level");
    solveCommand->add_flag("--json", solve.json, "Print the results as JSON");
    solveCommand->add_flag("--stats", solve.stats, "Measure each level instead, as `warpslide rate` does (the same output)");
    searchLimits(solveCommand, solve.maxStates, solve.maxMegabytes);

    ws::app::RateOptions rate;
    auto* rateCommand = app.add_subcommand("rate", "Measure each level over its whole graph of boards at rest: dead ground, routes, traps, how often random and naive players win, pieces that do nothing");
    rateCommand->add_option("--levels", rate.levels, "Folder holding catalogue.json, for level IDs and when no level is named")->check(CLI::ExistingDirectory);
    rateCommand->add_option("levels", rate.targets, "Level files (.tmj), catalogue folders, or level IDs (level 1 is ID 0); default: every level");
    rateCommand->add_flag("--json", rate.json, "Print the measures as JSON");
    rateCommand->add_option("--max-states", rate.maxStates, "Give up on a level after this many boards at rest")->check(CLI::PositiveNumber);

    // The window's flags given before another subcommand belong to no command that would use them.
    for (CLI::Option* option : app.get_options())
        if (option->get_name() != "--help" && option->get_name() != "--version") {
            // An excluded option makes the parser refuse the pair: `warpslide --fullscreen
            // validate x` is an error, not a flag silently dropped. play is left out, since it
            // fills the same struct. The loop has to run after AddPlayOptions(app, play), as it
            // sees only options already registered.
            runCommand->excludes(option);
            validate->excludes(option);
            solveCommand->excludes(option);
            rateCommand->excludes(option);
        }

    ws::app::GenerateOptions gen;
    // Kept as text through the parse and split into gen.width and gen.height afterwards; the
    // default goes the same way and gives 5 and 5.
    std::string size = "5x5";
    auto* generate = app.add_subcommand("generate", "Search for boards by local search over their whole graph and write them as level files");
    generate->add_option("--seed", gen.seed, "Seed of the proposals");
    generate->add_option("--size", size, "Board size, WIDTHxHEIGHT (default 5x5)");
    generate->add_option("--units", gen.pieces.units, "Units, the player's among them (default 1)")->check(CLI::Range(1, 16));
    generate->add_option("--obstacles", gen.pieces.obstacles, "Obstacles (default 3)")->check(CLI::Range(0, 1000));
    generate->add_option("--stars", gen.pieces.stars, "Stars (default 1)")->check(CLI::Range(0, 32));
    generate->add_option("--batteries", gen.pieces.batteries, "Batteries, with a teleporter (default 1)")->check(CLI::Range(1, 32));
    generate->add_option("--pads", gen.pieces.padPairs, "Pairs of transporter pads (default 0)")->check(CLI::Range(0, 50));
    // A callback, because the flag clears a field instead of setting one. Its argument, how often
    // the flag was given, does not matter, and without the flag twoWayPads keeps its default.
    generate->add_flag("--one-way", [&](int64_t) { gen.pieces.twoWayPads = false; }, "Pads send one way only");
    generate->add_option("--switches", gen.pieces.switches, "Switches (default 0)")->check(CLI::Range(0, 50));
    generate->add_option("--walls", gen.pieces.walls, "Spike walls following the switches (default 0)")->check(CLI::Range(0, 64));
    generate->add_flag("--flags", gen.pieces.directionFlags, "Some units refuse some directions");
    generate->add_option("--tries", gen.tries, "Changes tried per restart of the search (default 300)")->check(CLI::Range(1, 10000000));
    generate->add_option("--restarts", gen.restarts, "Seed boards searched from for each board written (default 4)")->check(CLI::Range(1, 1000));
    generate->add_option("--keep", gen.keep, "Boards to write (default 5)")->check(CLI::Range(1, 1000));
    generate->add_option("--min-par", gen.minPar, "Low end of the par window the search aims for (default 4)")->check(CLI::Range(1, 1000));
    generate->add_option("--max-par", gen.maxPar, "High end of the par window (default 25)")->check(CLI::Range(1, 1000));
    generate->add_option_function<std::string>("--layout", [&gen](const std::string& name) {
        if (!ws::solver::LayoutOfName(name, gen.layout)) throw CLI::ValidationError("--layout", "'" + name + "' is no layout: give rooms, lanes, choke, mirror or scatter");
    }, "Seed layout: rooms, lanes, choke, mirror or scatter (default rooms)");
    generate->add_option("--look", gen.look, "Weight of the board's look: each obstacle standing alone, with no block beside it, costs 6 points times this (default 1)")
        ->check(CLI::Range(0.0, 100.0));
    generate->add_flag("--bar", gen.lastChapter, "Aim at the last chapter's bar: every clause a board misses costs it");
    generate->add_option("--max-states", gen.maxStates, "Refuse a layout whose boards at rest number more than this (default 200000)")->check(CLI::PositiveNumber);
    generate->add_option("--out", gen.out, "Folder for the level files (default generated)");

    // The macro returns from main by itself after --help, --version or a parse error. Past it, the
    // checks have held and the callbacks have run, so the code below can use the structs without
    // repeating them.
    CLI11_PARSE(app, argc, argv);

    // A subcommand tests true when it was given on the command line. At most one can be, so the
    // order of these tests does not matter.
    if (*runCommand) return ws::app::RunHeadless(run);
    if (*validate) return ws::app::ValidateLevels(validatePaths, validateLimits);
    if (*solveCommand) return ws::app::SolveLevels(solve);
    if (*rateCommand) return ws::app::RateLevels(rate);
    if (*generate) {
        char x = 0;
        // sscanf writes straight into gen, and the numbers are looked at only once the count and
        // the separator are right: "6x5" passes, "6" stops at one item and "6,5" fails on the
        // comma.
        if (std::sscanf(size.c_str(), "%d%c%d", &gen.width, &x, &gen.height) != 3 || (x != 'x' && x != 'X') || gen.width < 1 ||
            gen.height < 1 || gen.width > 64 || gen.height > 64) {
            std::fprintf(stderr, "error: --size %s: expected WIDTHxHEIGHT, each 1 to 64, such as 6x5\n", size.c_str());
            return 2;
        }
        return ws::app::GenerateLevels(gen);
    }
    // Reached with play or with no subcommand at all.
    return ws::app::RunWindowed(play);
}
