// Spike walls: the cell changes at once while the spikes take 0.1 s, and each call moves the spikes 2
// units from where the last one left them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ObjectScene.h"
#include "objects/ToggleableWall.h"

namespace ws {
namespace {

// Drives one wall through MoveUpSpike and MoveDownSpike and watches two results with different
// timing. Cell writes arrive on the LevelInfo::setCellValue channel and pile up in writes, in call
// order, while the height of the child object changes only as frames run. Each test therefore
// checks writes straight after a call, then advances the engine and checks the height.
constexpr Vec3 kWallAt{20, 0, 10};
constexpr float kSpikesStart = -1.0f;

using Writes = std::vector<std::pair<Vec3, int>>;

class ToggleableWallTest : public ::testing::Test, protected test::ObjectScene {
protected:
    ToggleableWallTest() {
        LevelInfo::setCellValue.Add({}, [this](Vec3 p, int v) { writes.emplace_back(p, v); });
        GameObject& o = engine.CreateObject("Wall");
        o.SetPosition(kWallAt);
        wall = &o.AddComponent<ToggleableWall>();
        spikes = &engine.CreateObject("Spikes", &o);
        // The wall stands at y 0, so this local height is also the world height that Height reads.
        spikes->SetLocalPosition({0, kSpikesStart, 0});
        wall->SpikeNodes = spikes;
        engine.Step();
    }

    float Height() const { return spikes->position().y; }

    Writes writes;
    ToggleableWall* wall = nullptr;
    GameObject* spikes = nullptr;
};

TEST_F(ToggleableWallTest, UpBlocksTheCellAtOnceAndRaisesTheSpikesTwoUnitsInATenthOfASecond) {
    wall->MoveUpSpike();
    EXPECT_EQ(writes, (Writes{{kWallAt, CellObstacle}}));
    EXPECT_EQ(Height(), kSpikesStart);

    engine.AdvanceSeconds(0.05);
    EXPECT_GT(Height(), kSpikesStart);
    EXPECT_LT(Height(), kSpikesStart + 2.0f);
    // 0.11 s have now passed since the call, just over the move's 0.1 s.
    engine.AdvanceSeconds(0.06);
    EXPECT_FLOAT_EQ(Height(), kSpikesStart + 2.0f);
}

TEST_F(ToggleableWallTest, SecondUpForcesTheFirstToItsEndAndEndsFourUnitsUp) {
    wall->MoveUpSpike();
    engine.AdvanceSeconds(0.05);
    wall->MoveUpSpike();
    // No frame has run since the second call, so the call itself finished the first move: -1 + 2 =
    // 1. Its own move then ends at 3.
    EXPECT_FLOAT_EQ(Height(), kSpikesStart + 2.0f) << "the first move jumped to its end";
    engine.AdvanceSeconds(0.2);
    EXPECT_FLOAT_EQ(Height(), kSpikesStart + 4.0f);
    EXPECT_EQ(writes, (Writes{{kWallAt, CellObstacle}, {kWallAt, CellObstacle}}));
}

TEST_F(ToggleableWallTest, DownFreesTheCellAtOnceWhileTheSpikesSink) {
    wall->MoveUpSpike();
    engine.AdvanceSeconds(0.2);
    writes.clear();

    wall->MoveDownSpike();
    EXPECT_EQ(writes, (Writes{{kWallAt, CellEmpty}}));
    // The height is still 1 here, as no frame has run yet; sinking 2 units brings it back to -1.
    EXPECT_FLOAT_EQ(Height(), kSpikesStart + 2.0f);
    engine.AdvanceSeconds(0.2);
    EXPECT_FLOAT_EQ(Height(), kSpikesStart);
}

}  // namespace
}  // namespace ws
