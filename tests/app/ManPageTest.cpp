// The installed manual (packaging/warpslide.6) names every command and flag the program's help lists,
// so a new flag cannot ship unexplained.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "app/Program.h"

namespace ws::app {
namespace {

TEST(ManPageTest, NamesEveryCommandAndFlagOfTheHelp) {
    std::string page = ReadAll(std::string(WS_LEVELS_DIR) + "/../packaging/warpslide.6");
    ASSERT_FALSE(page.empty());
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    const std::regex flag(R"(--[a-z][a-z-]*)");
    for (const char* command : {"", "play", "run", "validate", "solve", "rate", "generate"}) {
        const ProgramRun help = RunProgram(std::string(command) + " --help");
        ASSERT_EQ(help.exitCode, 0) << command;
        if (!*command) continue;  // the program's own flags are play's
        EXPECT_NE(page.find(std::string(".B ") + command), std::string::npos) << "the command " << command;
        for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), flag); it != std::sregex_iterator(); ++it)
            EXPECT_NE(page.find(it->str()), std::string::npos) << it->str() << " of `warpslide " << command << " --help`";
    }
}

}  // namespace
}  // namespace ws::app
