// The headless run: the real scene on the engine with null rendering, recorded audio and scripted
// input, writing one JSON object per snapshot to the record.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Commands.h"
#include "app/HeadlessGame.h"
#include "app/LevelsFolder.h"
#include "app/Script.h"
#include "content/Tuning.h"
#include "platform/FileWrite.h"

namespace ws::app {

namespace {

// Runs one line; false with `error` set when it cannot be carried out.
bool Execute(HeadlessGame& game, const ScriptLine& l, std::ostream& record, std::string& error) {
    using K = ScriptLine::Kind;
    // A command that cannot fail returns true at once; Click and SetToggle decide for themselves
    // and fill `error`.
    switch (l.kind) {
        case K::WaitSeconds: game.Seconds(l.amount); return true;
        case K::WaitFrames: game.Frames(l.frames); return true;
        case K::Key: game.TapKey(l.key); return true;
        case K::Press: game.PressKey(l.key); return true;
        case K::Release: game.ReleaseKey(l.key); return true;
        case K::TouchBegin: game.TouchBegin(l.point, l.finger); return true;
        case K::TouchMove: game.TouchMove(l.point, l.finger); return true;
        case K::TouchEnd: game.TouchEnd(l.point, l.finger); return true;
        case K::Swipe: game.Swipe(l.point); return true;
        case K::Click: return game.Click(l.text, error);
        case K::Toggle: return game.SetToggle(l.text, l.on, error);
        case K::AdFill: game.AdFill(); return true;
        case K::AdFail: game.AdFail(l.text); return true;
        case K::AdReward: game.AdReward(); return true;
        case K::AdClose: game.AdClose(); return true;
        // dump() without an indent puts no line break in its output, so each snapshot is exactly
        // one line of the record.
        case K::Snapshot: record << game.Snapshot().dump() << '\n'; return true;
        case K::Undo: game.Undo(); return true;
        case K::Hint: game.Hint(); return true;
        // The parser accepts these two, so a script containing them fails only when it reaches the
        // line, after the earlier ones have been played.
        case K::Tap:
        case K::Screenshot: error = "tap and screenshot need the window: run the script with play --script"; return false;
        // RunHeadless leaves its loop before passing Quit on; the case keeps the switch complete.
        case K::Quit: return true;
    }
    return true;
}

}  // namespace

// Returns 0 or 1. The script, the tuning and the levels folder are checked before the game is
// built, so a mistake in any of them is reported without playing a frame.
int RunHeadless(const RunOptions& options) {
    Script script;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::fprintf(stderr, "warpslide: cannot read the script %s\n", options.script.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!ParseScript(text.str(), options.script, script, error)) {
            std::fprintf(stderr, "warpslide: %s\n", error.c_str());
            return 1;
        }
    }

    // A record file is gathered whole and written once at the end, checked through its close.
    std::ostringstream file;
    std::ostream& record = options.record.empty() ? std::cout : file;
    // Every return after play has begun goes through here, so a run that fails midway still
    // delivers the snapshots taken so far. A failed write turns any code into 1, including a
    // success.
    const auto finish = [&](int code) {
        if (options.record.empty()) {
            std::cout.flush();
            // Tested after the flush, since buffered output may fail only then.
            return std::cout ? code : 1;
        }
        if (std::string error; !ReplaceFile(options.record, file.str(), error)) {
            std::fprintf(stderr, "warpslide: cannot write the record %s: %s\n", options.record.c_str(), error.c_str());
            return 1;
        }
        return code;
    };

    // All assignments are applied to one Tuning, in the order given, and the first bad one ends
    // the run.
    content::Tuning tuning;
    for (const std::string& assignment : options.set) {
        std::string error;
        if (!content::ApplyTuning(assignment, tuning, error)) {
            std::fprintf(stderr, "warpslide: --set %s\n", error.c_str());
            return 1;
        }
    }

    std::string levels, error;
    if (!ChooseLevelsFolder(options.levels, levels, error)) {
        std::fprintf(stderr, "warpslide: %s\n", error.c_str());
        return 1;
    }
    HeadlessGame game({.levelsFolder = levels, .saveFile = options.save, .seed = options.seed,
                       .frameTime = options.frameTime, .echoLog = options.log, .tuning = tuning});
    // The catalogue comes from the game, so this check has to follow its construction. It returns
    // directly and not through finish, which leaves an existing record file untouched.
    if (!CatalogueIsPlayable(game.catalogue(), levels, error)) {
        std::fprintf(stderr, "warpslide: %s\n", error.c_str());
        return 1;
    }
    // With no script the run is a plain wait of options.frames followed by a single snapshot.
    if (options.script.empty()) {
        game.Frames(options.frames);
        record << game.Snapshot().dump() << '\n';
        return finish(0);
    }
    // After the last snapshot nothing the game records is read again.
    auto last = std::find_if(script.lines.rbegin(), script.lines.rend(), [](const ScriptLine& l) { return l.kind == ScriptLine::Kind::Snapshot; });
    const ScriptLine* lastSnapshot = last == script.lines.rend() ? nullptr : &*last;
    if (!lastSnapshot) game.StopRecording();
    // Iterates by reference because the last snapshot is recognised by its address; a copy would
    // never match.
    for (const ScriptLine& line : script.lines) {
        if (line.kind == ScriptLine::Kind::Quit) break;
        error.clear();
        const bool done = Execute(game, line, record, error);
        // Follows Execute, because the last snapshot must still collect its events before
        // recording ends.
        if (&line == lastSnapshot) game.StopRecording();
        if (!done) {
            std::fprintf(stderr, "warpslide: %s:%d: %s\n", options.script.c_str(), line.line, error.c_str());
            // Goes through finish, so the record keeps what was snapshotted before the failing
            // line.
            return finish(1);
        }
        if (game.engine().quitRequested()) break;  // the player quit the game: the rest of the script is not played
    }
    return finish(0);
}

}  // namespace ws::app
