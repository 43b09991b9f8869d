// Runs the warpslide program as a player would from a shell, and keeps what it printed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ws::app {

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// `arguments` go to a shell as written, after `launcher` (such as a change of user or of the environment)
// and `program`; standard input is empty.
inline ProgramRun RunProgram(const std::string& arguments, const std::string& launcher = "", const std::string& program = WS_PROGRAM) {
    namespace fs = std::filesystem;
    static int runs = 0;
    const fs::path base = fs::temp_directory_path() / ("warpslide-program-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    const std::string command = launcher + program + " " + arguments + " </dev/null >" + base.string() + ".out 2>" + base.string() + ".err";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(base.string() + ".out");
    run.err = ReadAll(base.string() + ".err");
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return run;
}

}  // namespace ws::app
