// The installed manual (packaging/warpslide.6) names every command and flag the program's help lists,
// so a new command or flag cannot ship unexplained.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/Program.h"

namespace ws::app {
namespace {

TEST(ManPageTest, NamesEveryCommandAndFlagOfTheHelp) {
    std::string page = ReadAll(std::string(WS_LEVELS_DIR) + "/../packaging/warpslide.6");
    ASSERT_FALSE(page.empty());
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    const std::regex flag(R"(--[a-z][a-z-]*)");
    // The commands, from the program's own list.
    const ProgramRun top = RunProgram("--help");
    ASSERT_EQ(top.exitCode, 0);
    std::vector<std::string> commands;
    const std::regex listed(R"(\n  ([a-z]+) {2,})");
    const std::string list = top.out.substr(top.out.find("Subcommands:"));
    for (auto it = std::sregex_iterator(list.begin(), list.end(), listed); it != std::sregex_iterator(); ++it) commands.push_back((*it)[1]);
    ASSERT_GE(commands.size(), 5u) << top.out;
    for (const std::string& command : commands) {
        const ProgramRun help = RunProgram(command + " --help");
        ASSERT_EQ(help.exitCode, 0) << command;
        EXPECT_NE(page.find(".B " + command), std::string::npos) << "the command " << command;
        for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), flag); it != std::sregex_iterator(); ++it)
            EXPECT_NE(page.find(it->str()), std::string::npos) << it->str() << " of `warpslide " << command << " --help`";
    }
}

}  // namespace
}  // namespace ws::app
