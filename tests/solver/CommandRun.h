// What the solver's commands print, caught for a test, and a scratch folder of level files drawn as text.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "content/LevelWriter.h"
#include "solver/Picture.h"

namespace ws::test {

// Runs `command(options)` with standard output and error caught, checks its exit code, and returns both texts.
template <typename Command, typename Options>
std::string Printed(Command command, const Options& options, int expectedCode = 0) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = command(options);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, expectedCode) << out << err;
    return out + err;
}

// A folder of its own for each test, removed after it; `Write` puts a level drawn as text (Picture.h) in it.
class LevelFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("ws-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::vector<std::string>& picture) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path) << content::WriteLevelFile(Picture(picture), name, -1);
        return path;
    }
    std::filesystem::path dir_;
};

}  // namespace ws::test
