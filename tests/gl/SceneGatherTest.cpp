// What a frame gathers from the real scene: the debug view's spheres only when it is on, one per cell,
// and the colour-blind marks: pads of a pair share theirs, a switch shares its own with its walls.
#include <gtest/gtest.h>

#include <set>

#include "app/HeadlessGame.h"
#include "play/PlayHelpers.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "objects/SwitchEffect.h"
#include "objects/SwitchToggle.h"
#include "objects/Transporter.h"
#include "platform/GameObject.h"
#include "platform/gl/SceneGather.h"

namespace ws::gl {
namespace {

// Each test loads one level into a headless game, gathers the scene into a FrameScene and checks
// it against components found by walking the board's object tree. The fixture steps frames both
// before and after raising the load event, and Board() looks the live level up again on each call.
// Marks are compared on the renderers first, then against the gathered ring meshes.
template <class T>
void Collect(const GameObject& o, std::vector<T*>& out) {
    for (T* c : o.GetComponents<T>()) out.push_back(c);
    for (const auto& child : o.children()) Collect(*child, out);
}

class SceneGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Frames(3);
        LevelLoader::LoadLevelByID.Raise(play::LevelID(game, "08-everything"));  // the level with every piece kind
        game.Frames(3);
    }
    GameObject& Board() { return *game.Find("LevelLoader")->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get(); }
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        Collect(Board(), out);
        return out;
    }
    app::HeadlessGame game{app::GameOptions{}};
};

TEST_F(SceneGatherTest, TheDebugViewHasASpherePerCellOnlyWhenOn) {
    FrameScene frame;
    GatherScene(game.engine(), false, frame);
    EXPECT_TRUE(frame.debug.empty());
    ASSERT_NE(frame.camera, nullptr);
    // Compares addresses, so the camera component must sit on the board's own root object and not
    // on a child.
    EXPECT_EQ(&frame.camera->gameObject(), &Board()) << "the live board's camera";
    GatherScene(game.engine(), true, frame);
    const Vec2Int size = Board().GetComponent<LevelInfo>()->GridSize;
    // A grid of 4 by 5 cells, for example, must give 20 spheres.
    EXPECT_EQ(frame.debug.size(), static_cast<std::size_t>(size.x * size.y));
}

TEST_F(SceneGatherTest, PairsAndSwitchesCarryMarksOfTheirOwn) {
    const auto pads = All<Transporter>();
    // Stops here when pads are missing, as the loop below would otherwise check nothing.
    ASSERT_GE(pads.size(), 2u);
    std::set<int> pairMarks;
    int rings = 0;
    for (Transporter* pad : pads) {
        const int mark = pad->myMeshRenderer->mark;
        EXPECT_GT(mark, 0) << pad->gameObject().Path();
        // A pad without an end point is only held to having a mark above zero.
        if (Transporter* end = pad->EndPoint.get()) {
            EXPECT_EQ(end->myMeshRenderer->mark, mark) << pad->gameObject().Path();
        }
        pairMarks.insert(mark);
        // A mark counts rings: two pads marked 1 and two marked 2 add up to 6.
        rings += mark;
    }
    for (SwitchEffect* wall : All<SwitchEffect>())
        EXPECT_EQ(wall->MyRenderer->mark, wall->MySwitch->myMeshRenderer->mark) << wall->gameObject().Path();
    FrameScene frame;
    GatherScene(game.engine(), false, frame);
    EXPECT_EQ(frame.meshes["ring"].size(), static_cast<std::size_t>(rings)) << "a ring for each step of each pad's mark";
}

}  // namespace
}  // namespace ws::gl
