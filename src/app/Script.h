// The runner's script language: one timed event per line (docs/runner.md).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/Types.h"
#include "platform/Input.h"

namespace ws::app {

struct ScriptLine {
    enum class Kind { WaitSeconds, WaitFrames, Key, Press, Release, TouchBegin, TouchMove, TouchEnd, Swipe, Click, Toggle, AdFill, AdFail, AdReward, AdClose, Snapshot, Undo, Hint, Tap, Screenshot, Quit };
    Kind kind;
    int line = 0;  // in the file, from 1
    double amount = 0.0;  // seconds of a wait
    int frames = 0;       // of a wait in frames
    Key key = Key::Unknown;
    Vec2 point{0.0f};
    int finger = 0;
    std::string text;  // a path, a message or a file name
    bool on = true;
};

struct Script {
    std::vector<ScriptLine> lines;
};

// Reads a script; on a fault returns false with `error` naming the file, the line and what is wrong.
bool ParseScript(const std::string& text, const std::string& name, Script& script, std::string& error);

}  // namespace ws::app
