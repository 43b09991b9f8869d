// Transporter pads (level 6): a unit that slides onto a pad reappears on its end point and slides on from
// there in the same direction.
#include <gtest/gtest.h>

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
        game.engine().store().SetInt("maxUnlockedLevel", 5);  // a save that has reached level 6
        game.Frames(2);
        ASSERT_EQ(OpenLevelFromMenu(game, 5), "");
        ASSERT_EQ(game.Snapshot()["board"]["name"], "06-wormholes");
    }
    app::HeadlessGame game{{}};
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

}  // namespace
}  // namespace ws::play
