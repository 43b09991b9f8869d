// The shipped levels: every map opens in Tiled's own renderer, and the catalogue loads without a fault.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/Catalogue.h"

namespace ws::content {
namespace {

namespace fs = std::filesystem;

// A missing folder gives an empty list, not an error. Directory order is unspecified, so the sort
// keeps runs and their messages in the same order.
std::vector<fs::path> LevelFiles() {
    std::vector<fs::path> files;
    if (fs::is_directory(WS_LEVELS_DIR))
        for (const auto& entry : fs::directory_iterator(WS_LEVELS_DIR))
            if (entry.is_regular_file() && entry.path().extension() == ".tmj") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Single quotes keep a path whole in the shell, whatever it holds.
std::string Quoted(const std::string& s) {
    // A single quote can't be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// std::system returns a wait status, not the exit code, so it has to be unpacked. A command that
// could not be started or was ended by a signal gives -1, which no normal exit can.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that can't be opened reads as empty, so a picture that was never written fails the
// signature check below.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Note(const std::string& text) { std::printf("[   NOTE   ] %s\n", text.c_str()); }

TEST(TiledCompatTest, EveryLevelOpensInTiledsRenderer) {
    if (Shell("command -v tmxrasterizer >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmxrasterizer is not installed (Debian package tiled)";
    const auto files = LevelFiles();
    if (files.empty()) {
        Note(std::string("no .tmj files in ") + WS_LEVELS_DIR + " yet; nothing to open");
        return;
    }
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path out = fs::temp_directory_path() / ("ws-tiled-" + std::to_string(::getpid()));
    fs::create_directories(out);
    for (const fs::path& file : files) {
        const fs::path png = out / (file.stem().string() + ".png");
        const fs::path log = out / (file.stem().string() + ".log");
        // The offscreen platform lets Qt run without a display. Errors are sent after the output
        // into the log, which the failure message quotes.
        const int code = Shell("QT_QPA_PLATFORM=offscreen tmxrasterizer " + Quoted(file.string()) + " " + Quoted(png.string()) + " >" +
                             Quoted(log.string()) + " 2>&1");
        EXPECT_EQ(code, 0) << file << " does not open in Tiled:\n" << ReadAll(log);
        EXPECT_EQ(ReadAll(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << file << " gave no PNG";
    }
    fs::remove_all(out);
}

TEST(TiledCompatTest, CatalogueLoadsEveryLevelWithoutFault) {
    const fs::path list = fs::path(WS_LEVELS_DIR) / "catalogue.json";
    if (!fs::exists(list)) {
        // Having no catalogue is fine only while there are no levels either.
        ASSERT_TRUE(LevelFiles().empty()) << "level files but no " << list << " to order them";
        Note(std::string("no catalogue in ") + WS_LEVELS_DIR + " yet; nothing to load");
        return;
    }
    const Catalogue c = LoadCatalogue(WS_LEVELS_DIR);
    std::string errors;
    for (const auto& e : c.errors) errors += "\n  " + e;
    EXPECT_TRUE(c.errors.empty()) << "faults:" << errors;
    EXPECT_TRUE(c.menu) << "no menu board";
    EXPECT_FALSE(c.levels.empty()) << "the catalogue names no level";
    // A refused level keeps its place as an empty entry, so the same index finds its file name.
    // The message counts from 1.
    for (std::size_t i = 0; i < c.levels.size(); ++i) EXPECT_TRUE(c.levels[i]) << "level " << i + 1 << " (" << c.files[i] << ") is refused";
}

}  // namespace
}  // namespace ws::content
