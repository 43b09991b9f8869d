// A level file with a fault: the game names the file, the object and the field in its log, leaves that
// level out, and plays the others as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Finds an object by its Tiled id in whichever layer holds it. The pointer leads into the map
// itself, so edits through it change the map, and it holds only until the containing array
// changes. An id that is not there gives nullptr, which the edits below dereference unchecked, so
// they must name ids present in their file.
json* Object(json& map, int id) {
    for (auto& layer : map["layers"])
        for (auto& o : layer["objects"])
            if (o["id"] == id) return &o;
    return nullptr;
}

struct Fault {
    const char* name;
    const char* file;
    // Works on the raw text rather than on parsed JSON, so that a fault can also leave the file
    // unparseable.
    std::function<void(std::string& text)> damage;
    std::vector<std::string> expected;  // parts of the message
};

// Turns an edit of the parsed map into damage to the file's text: parse, edit, write back as valid
// JSON. The edit is captured by value because the returned function runs long after this call has
// ended.
std::function<void(std::string&)> Edit(std::function<void(json&)> edit) {
    return [edit](std::string& text) {
        json map = json::parse(text);
        edit(map);
        text = map.dump(2);
    };
}

// Each name becomes both a test name and part of a folder name, so it must be unique and made of
// letters, digits or underscores.
const Fault kFaults[] = {
    {"BrokenJson", "02-detours.tmj", [](std::string& text) { text.resize(text.size() / 2); }, {"02-detours.tmj", "not valid JSON", "line"}},
    {"UnknownClass", "02-detours.tmj", Edit([](json& m) { (*Object(m, 2))["type"] = "Obstacel"; }),
     {"02-detours.tmj", "object 2 (Obstacel)", "field class", "unknown class \"Obstacel\""}},
    {"NoPlayerUnit", "zigzag.tmj",
     Edit([](json& m) {
         // erase(0) goes by position, not by object id, so it relies on the player's unit standing
         // first in the layer.
         for (auto& layer : m["layers"])
             if (layer["name"] == "Units") layer["objects"].erase(0);  // the player's unit, object 1
     }),
     {"zigzag.tmj", "layer Units", "field isMainPlayer", "no unit is the player's"}},
    {"PropertyOfTheWrongType", "backstop.tmj",
     Edit([](json& m) { (*Object(m, 7))["properties"] = json::array({{{"name", "MoveSpeed"}, {"type", "string"}, {"value", "fast"}}}); }),
     {"backstop.tmj", "object 7 (Battery)", "field MoveSpeed", "string"}},
};

class LevelFaultTest : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        // The process id and the fault's name keep tests that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("warpslide-faults-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(folder);
        // The damage is done to a copy of the whole folder, so the game's own levels stay as they
        // are and the other levels are there to play.
        fs::copy(content::DefaultLevelsFolder(), folder);
        const fs::path file = folder / GetParam().file;
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string damaged = text.str();
        GetParam().damage(damaged);
        // The temporary stream closes at the end of the statement, so the damaged text is fully on
        // disk before a game reads it.
        std::ofstream(file, std::ios::trunc) << damaged;
        options.levelsFolder = folder.string();
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    app::GameOptions options;
};

TEST_P(LevelFaultTest, NamesTheFaultAndPlaysTheOtherLevels) {
    app::HeadlessGame game(options);
    // Taken before any frame runs: the fault must be reported while the game is being constructed,
    // not when the level is opened.
    const auto first = game.Snapshot();
    std::vector<std::string> errors;
    for (const auto& line : first["log"])
        if (line["level"] == "error") errors.push_back(line["text"]);
    // Exactly one error: a single fault must not set off follow-up messages, and the next line
    // needs errors[0] to exist.
    ASSERT_EQ(errors.size(), 1u) << first["log"].dump(2);
    for (const std::string& part : GetParam().expected) EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in: " << errors[0];

    const auto& levels = game.catalogue().levels;
    const json catalogue = json::parse(std::ifstream(folder / "catalogue.json"));
    ASSERT_EQ(levels.size(), catalogue["levels"].size()) << "the broken level keeps its place, so the others keep their numbers";
    // The equality checks both directions: the damaged file's level is null and every other level
    // is loaded. With 02-detours.tmj damaged, only id 1 may be null.
    for (std::size_t id = 0; id < levels.size(); ++id)
        EXPECT_EQ(levels[id] == nullptr, game.catalogue().files[id] == (folder / GetParam().file).string()) << "level " << id + 1;

    game.Frames(2);
    // None of the faults touches level 1, so it must still play through to its star.
    PressMenuBlock(game, 'U');
    game.Seconds(3.0);
    PlayKeys(game, "RU");
    WaitForCompletion(game);
    const auto done = game.Snapshot();
    EXPECT_EQ(done["gameState"], "LevelCompleted");
    EXPECT_EQ(done["store"].value("levelStarStatus0", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, LevelFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

// Two faults a level plays through: a pad without end point, a teleporter without battery. The game
// names each at start, loads the level, and the piece logs its own text when the level is played.
struct PlayableFault {
    const char* name;
    // Zero-based place in the fixture folder's own catalogue, not in the game's.
    int id;
    std::string warning;  // part of the start-up warning
    std::string error;    // the piece's own line
    bool completes;       // by the route R, U
};

class PlayableFaultTest : public ::testing::TestWithParam<PlayableFault> {};

// Texts of the log lines at exactly this level, in log order, so that a whole list can be compared
// at once.
std::vector<std::string> Lines(const json& snap, const std::string& level) {
    std::vector<std::string> lines;
    for (const auto& line : snap["log"])
        if (line["level"] == level) lines.push_back(line["text"]);
    return lines;
}

TEST_P(PlayableFaultTest, TheLevelLoadsAndItsPieceSaysWhatIsWrong) {
    const PlayableFault& f = GetParam();
    app::GameOptions options;
    options.levelsFolder = WS_FIXTURES_DIR "/playable-faults";
    app::HeadlessGame game(options);
    // Unlike the faults above, these must not count as catalogue errors: the level stays loaded
    // and the start-up log carries only a warning.
    ASSERT_TRUE(game.catalogue().errors.empty()) << game.catalogue().errors.front();
    ASSERT_TRUE(game.catalogue().levels[static_cast<std::size_t>(f.id)]);
    const auto start = game.Snapshot();
    const auto warnings = Lines(start, "warning");
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(f.warning) != std::string::npos; }))
        << start["log"].dump(1);
    EXPECT_TRUE(Lines(start, "error").empty()) << start["log"].dump(1);

    game.Frames(2);
    // Loads the level directly by its id, without the menu or the level buttons.
    LevelLoader::LoadLevelByID.Raise(f.id);
    game.Frames(2);
    // Compares the whole list, so the piece's line must appear once and be the only error. None
    // was logged at start, so it comes from loading the level.
    EXPECT_EQ(Lines(game.Snapshot(), "error"), std::vector<std::string>{f.error});
    PlayKeys(game, "RU");
    WaitForCompletion(game);
    // WaitForCompletion has to return even if the level never completes: the pad level ends in
    // LevelCompleted, while the teleporter level is still in LevelLoad after the same keys.
    EXPECT_EQ(game.Snapshot()["gameState"], f.completes ? "LevelCompleted" : "LevelLoad");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlayableFaultTest,
    ::testing::Values(PlayableFault{"PadWithoutEndPoint", 0, "object 5 (Transporter): field EndPoint: missing", "Please Check end point OF Transporter", true},
                      PlayableFault{"TeleporterWithoutBattery", 1, "object 2 (Teleporter): field layer", "Teleporter without batterys , found 0", false}),
    [](const ::testing::TestParamInfo<PlayableFault>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ws::play
