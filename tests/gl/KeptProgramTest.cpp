// Linked programs kept between runs: a renderer that loads them draws the same picture as one that
// compiles, a damaged file is reported, compiled again and written anew, and only the newest file of
// each program stays in the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "GlGameTest.h"
#include "platform/Log.h"
#include "platform/gl/GlRenderer.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// The renderer's programs: the lit one draws the shadow map too, and the particles' one the background.
constexpr const char* kPrograms[] = {"lit", "particle", "interface"};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

// Each test gets `base_`, a scratch folder named after the process, for its pictures and its kept
// programs. `folder_` below it is only named in SetUp, so a test decides whether the renderer
// finds nothing there, a folder with files in it, or something that is no folder.
class KeptProgramTest : public testing::GlGameTest {
protected:
    void SetUp() override {
        GlGameTest::SetUp();
        base_ = fs::path(::testing::TempDir()) / ("warpslide-kept-" + std::to_string(getpid()));
        // The tests of one process share this path, so whatever an earlier one left must go first.
        fs::remove_all(base_);
        fs::create_directories(base_);
        folder_ = base_ / "programs";
    }
    void TearDown() override { fs::remove_all(base_); }

    // The menu drawn by a new renderer that keeps its programs in `folder` (none: compiled), as PNG bytes.
    std::string Draw(const fs::path& folder) {
        // A new renderer for each call, so nothing compiled or loaded by the last one carries
        // over. The game takes no step in between, which is why two pictures can be compared byte
        // for byte.
        auto drawing = CreateGlRenderer({.programFolder = folder.string()});
        const std::string path = (base_ / "menu.png").string();
        // With the old picture gone, a failed write cannot pass by reading back the last call's
        // bytes.
        fs::remove(path);
        EXPECT_TRUE(drawing->WritePng(game->engine(), path, 207, 368)) << path;
        const std::string bytes = ReadBytes(path);
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }

    // File name to whole content, so comparing two of these maps checks names and bytes at once.
    // It is empty when `folder_` is missing or is not a folder.
    std::map<std::string, std::string> Kept() const {
        std::map<std::string, std::string> files;
        if (fs::is_directory(folder_))
            for (const auto& entry : fs::directory_iterator(folder_)) files[entry.path().filename().string()] = ReadBytes(entry.path());
        return files;
    }

    // The first kept file, in name order, that starts with the program's name and a dash; an empty
    // path when there is none.
    fs::path KeptFile(const std::string& program) const {
        for (const auto& [name, bytes] : Kept())
            if (name.starts_with(program + "-")) return folder_ / name;
        return {};
    }

    static bool Mentions(const LogCapture& capture, const std::string& text) {
        for (const LogLine& line : capture.lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    // Counts each line that is not plain information, so an error counts as well as a warning.
    static int Warnings(const LogCapture& capture) {
        int n = 0;
        for (const LogLine& line : capture.lines()) n += line.level != LogLevel::Info;
        return n;
    }

    fs::path base_, folder_;
};

TEST_F(KeptProgramTest, LoadedProgramsDrawTheSamePictureAsCompiledOnes) {
    const std::string compiled = Draw({});
    // Opened after the reference picture, so the count of warnings covers only the two draws that
    // use the folder.
    LogCapture capture(game->engine().log());
    EXPECT_EQ(Draw(folder_), compiled);  // compiles, then keeps
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), std::size(kPrograms));
    for (const char* program : kPrograms) EXPECT_FALSE(KeptFile(program).empty()) << program;
    EXPECT_EQ(Draw(folder_), compiled);  // loads
    EXPECT_EQ(Kept(), kept) << "a loaded program is not written again";
    EXPECT_EQ(Warnings(capture), 0);
}

// One way to spoil a kept file: `name` becomes the end of the test's name, and `apply` turns the
// good bytes into the bad ones. It is a plain function pointer, so its lambdas can capture
// nothing.
struct Damage {
    const char* name;
    std::string (*apply)(std::string bytes);
};

// The fixture is a gtest Test already, so only the parameter's interface is added; TestWithParam
// would bring in a second Test base.
class DamagedKeptProgramTest : public KeptProgramTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedKeptProgramTest, IsReportedCompiledAgainAndWrittenAnew) {
    const std::string compiled = Draw({});
    Draw(folder_);
    const fs::path lit = KeptFile("lit");
    ASSERT_FALSE(lit.empty());
    const std::string good = ReadBytes(lit);
    // Written back under the same name, so that the next renderer finds the damaged bytes where it
    // looks for the lit program.
    WriteBytes(lit, GetParam().apply(good));

    LogCapture capture(game->engine().log());
    EXPECT_EQ(Draw(folder_), compiled);
    // Exactly one, since the other two programs are still whole. Stopping here on none also keeps
    // `front()` below from being asked of an empty list.
    ASSERT_EQ(Warnings(capture), 1);
    EXPECT_TRUE(Mentions(capture, "the kept lit program " + lit.string() + " is damaged")) << capture.lines().front().text;
    EXPECT_EQ(ReadBytes(lit), good);

    // Empties the capture, so the last count covers only the draw that loads the file written
    // anew.
    capture.Take();
    EXPECT_EQ(Draw(folder_), compiled);
    EXPECT_EQ(Warnings(capture), 0);
}

// Two of the damages keep the file's length: one flips a bit in the seventh byte from the end, the
// other the lowest bit of byte 12. The rest empty the file, halve it, or push its content 20 bytes
// along. The last lambda names each case, and gtest wants those names unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedKeptProgramTest,
    ::testing::Values(Damage{"Empty", [](std::string) { return std::string(); }},
                      Damage{"CutShort", [](std::string b) { return b.substr(0, b.size() / 2); }},
                      Damage{"OneByteChanged", [](std::string b) { b[b.size() - 7] ^= 0x20; return b; }},
                      Damage{"LengthChanged", [](std::string b) { b[12] ^= 0x01; return b; }},
                      Damage{"SomethingElse", [](std::string b) { return std::string("not a program at all") + b; }}),
    [](const ::testing::TestParamInfo<Damage>& damage) { return std::string(damage.param.name); });

// The programs are made when the renderer is, before the game loads anything else; what that found is
// told in the engine's log at the first draw.
TEST_F(KeptProgramTest, ProgramsAreMadeWithTheRendererAndReportedAtItsFirstDraw) {
    const std::string compiled = Draw({});
    Draw(folder_);
    const fs::path lit = KeptFile("lit"), particle = KeptFile("particle");
    ASSERT_FALSE(lit.empty());
    ASSERT_FALSE(particle.empty());
    // Two different troubles at once: a damaged file, which must be warned of, and a missing one,
    // which is compiled without a warning. That is why one warning is expected below.
    WriteBytes(lit, "damaged");
    fs::remove(particle);

    // Listening starts before the renderer is made, but CreateGlRenderer is not handed the engine,
    // so its findings have to wait for the first WritePng.
    LogCapture capture(game->engine().log());
    auto drawing = CreateGlRenderer({.programFolder = folder_.string()});
    EXPECT_TRUE(fs::exists(particle)) << "compiled and kept before anything is drawn";
    EXPECT_NE(ReadBytes(lit), "damaged");
    const std::string path = (base_ / "menu.png").string();
    EXPECT_TRUE(drawing->WritePng(game->engine(), path, 207, 368));
    EXPECT_EQ(ReadBytes(path), compiled);
    EXPECT_EQ(Warnings(capture), 1);
    EXPECT_TRUE(Mentions(capture, "the kept lit program " + lit.string() + " is damaged"));
    capture.Take();
    EXPECT_TRUE(drawing->WritePng(game->engine(), path, 207, 368));
    EXPECT_FALSE(Mentions(capture, "is damaged")) << "told once";
}

TEST_F(KeptProgramTest, KeepingAProgramRemovesItsOlderFilesOnly) {
    fs::create_directories(folder_);
    // Both names start with "lit-", so the prefix alone must not decide what is removed. The three
    // programs and the notes make the four files counted at the end.
    WriteBytes(folder_ / "lit-0123456789abcdef.program", "an older driver's");
    WriteBytes(folder_ / "lit-notes.txt", "the player's own");
    const std::string compiled = Draw({});
    EXPECT_EQ(Draw(folder_), compiled);
    EXPECT_FALSE(fs::exists(folder_ / "lit-0123456789abcdef.program"));
    EXPECT_TRUE(fs::exists(folder_ / "lit-notes.txt"));
    EXPECT_EQ(Kept().size(), std::size(kPrograms) + 1);
}

TEST_F(KeptProgramTest, AFolderThatCannotBeMadeOnlyCostsTheCompile) {
    // A plain file holds the folder's name, so the folder cannot be created. The draw must still
    // succeed, and the log line is information, not a warning.
    WriteBytes(folder_, "a file where the folder should be");
    const std::string compiled = Draw({});
    LogCapture capture(game->engine().log());
    EXPECT_EQ(Draw(folder_), compiled);
    EXPECT_EQ(Warnings(capture), 0);
    EXPECT_TRUE(Mentions(capture, "the lit program is not kept in " + (folder_ / "lit-").string()));
}

}  // namespace
}  // namespace ws
