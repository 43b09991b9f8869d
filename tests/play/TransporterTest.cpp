// Transporter pads (level 6): a unit that slides onto a pad reappears on its end point and slides on from
// there in the same direction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>

#include "play/PlayHelpers.h"

namespace ws::play {
namespace {

using nlohmann::json;

int Count(const json& snap, const std::string& clip) {
    int n = 0;
    for (const auto& play : snap["sounds"]) n += play["clip"] == clip;
    return n;
}

json Cell(const json& snap, int x, int y) {
    const auto& rows = snap["board"]["cells"];  // top row first
    return rows[rows.size() - 1 - static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

class TransporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const int id = LevelID(game, "06-wormholes");  // a board kept for these tests, no longer in the catalogue
        game.engine().store().SetInt("maxUnlockedLevel", id);  // a save that has reached it
        game.Frames(2);
        ASSERT_EQ(OpenLevelFromMenu(game, id), "");
        ASSERT_EQ(game.Snapshot()["board"]["name"], "06-wormholes");
    }
    app::HeadlessGame game{Options()};
    static app::GameOptions Options() {
        app::GameOptions o;
        o.levelsFolder = WS_FIXTURES_DIR "/wormholes";
        return o;
    }
};

TEST_F(TransporterTest, AOneWayPadLeavesTheUnitOnItsEndPoint) {
    PlayKeys(game, "D");  // from (0, 1) onto the one-way pad at (0, 0)
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({6, 0}));
    EXPECT_EQ(Count(snap, "wormhole"), 1);
    EXPECT_EQ(Cell(snap, 0, 0), 0) << "the pad carried away from is free";
    EXPECT_EQ(Cell(snap, 6, 0), 2);
    EXPECT_EQ(snap["taskCounter"], 0);
}

TEST_F(TransporterTest, TheSlideGoesOnFromTheEndPoint) {
    PlayKeys(game, "DLUR");  // round to (6, 4), above the east pad of the two-way pair
    ASSERT_EQ(game.Snapshot()["board"]["units"][0]["cell"], json::array({6, 4}));

    PlayKeys(game, "D");  // down onto the east pad at (6, 2), out at (1, 3), and on down
    const auto snap = game.Snapshot();
    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({1, 0}));
    EXPECT_EQ(Count(snap, "wormhole"), 1) << "the west pad does not send the unit straight back";
    EXPECT_EQ(Cell(snap, 6, 2), 0);
    EXPECT_EQ(Cell(snap, 1, 3), 0);
    EXPECT_EQ(Cell(snap, 1, 0), 2);
    EXPECT_EQ(snap["taskCounter"], 0);
}

TEST_F(TransporterTest, NoFrameOfATransportTakesInput) {
    // The pad takes the unit's step over, which lets the task counter reach 0, but the board's repeat pass
    // has yet to run: until it has, the board is still moving and every key is dropped.
    game.TapKey(Key::S);  // from (0, 1) down onto the one-way pad at (0, 0)
    game.Frames(1);
    int swipes = 0;  // a snapshot hands out the sounds since the one before
    for (int frames = 1; frames < 600; ++frames) {
        swipes += Count(game.Snapshot(), "swipe");
        const LevelInfo* board = LiveBoard(game);
        if (TaskCounter(game) == 0 && board && !board->isRunning) break;
        game.TapKey(frames % 2 ? Key::X : Key::W);  // a key in every frame, the restart key too
        game.Frames(1);
    }
    auto snap = game.Snapshot();
    swipes += Count(snap, "swipe");
    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({6, 0}));
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(snap["ads"]["currentTotalTry"], 1) << "the restart key reloaded the level mid-transport";
}

// A two-way pair in one lane, pad A at (1, 0) and pad B at (4, 0), the unit at (0, 0) of a 7 x 3 board,
// at several cell sizes and frame rates: a step can end before the unit has grown back from its jump,
// and the unit must not be sent back by the pad it arrived on.
class TwoWayPadsTest : public ::testing::TestWithParam<std::tuple<float, int>> {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("warpslide-two-way-" + std::to_string(::getpid()) + "-" +
                                                           std::to_string(static_cast<int>(CellSize() * 100)) + "-" + std::to_string(Fps()));
        std::filesystem::remove_all(folder);
        std::filesystem::copy(WS_FIXTURES_DIR "/two-way", folder);
        const auto file = folder / "two-way.tmj";
        json map = json::parse(std::ifstream(file));
        map["properties"][1]["value"] = CellSize();
        std::ofstream(file, std::ios::trunc) << map.dump(1);
        std::ofstream(folder / "catalogue.json", std::ios::trunc)
            << json{{"menu", "menu.tmj"}, {"levels", {"two-way.tmj"}}}.dump();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    float CellSize() const { return std::get<0>(GetParam()); }
    int Fps() const { return std::get<1>(GetParam()); }
    std::filesystem::path folder;
};

TEST_P(TwoWayPadsTest, TheUnitSlidesOnFromTheEndPointAndComesBackLater) {
    app::GameOptions options;
    options.levelsFolder = folder.string();
    options.frameTime = 1.0f / static_cast<float>(Fps());
    app::HeadlessGame game(options);
    ASSERT_TRUE(game.catalogue().errors.empty()) << game.catalogue().errors.front();
    Steps(game, 2);
    LevelLoader::LoadLevelByID.Raise(0);
    Steps(game, 2);
    game.Snapshot();

    PlayKeys(game, "R");  // onto A, out at B, on to the right edge
    auto snap = game.Snapshot();
    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({6, 0}));
    EXPECT_EQ(Count(snap, "wormhole"), 1) << "B sent the unit back";
    EXPECT_EQ(snap["taskCounter"], 0);
    EXPECT_EQ(Cell(snap, 6, 0), 2);
    EXPECT_EQ(Cell(snap, 4, 0), 0);

    PlayKeys(game, "L");  // back onto B, which now sends it to A, and on to the left edge
    snap = game.Snapshot();
    EXPECT_EQ(snap["board"]["units"][0]["cell"], json::array({0, 0}));
    EXPECT_EQ(Count(snap, "wormhole"), 1);
    EXPECT_EQ(snap["taskCounter"], 0);
    EXPECT_EQ(Cell(snap, 0, 0), 2);
    EXPECT_EQ(Cell(snap, 1, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, TwoWayPadsTest,
                         ::testing::Combine(::testing::Values(0.5f, 1.0f, 1.25f, 2.0f, 10.0f), ::testing::Values(24, 60, 144)),
                         [](const ::testing::TestParamInfo<std::tuple<float, int>>& p) {
                             return "CellSize" + std::to_string(static_cast<int>(std::get<0>(p.param) * 100)) + "At" +
                                    std::to_string(std::get<1>(p.param)) + "Fps";
                         });

}  // namespace
}  // namespace ws::play
