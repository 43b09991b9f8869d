// The delayed scale-in: hidden below the floor from the first frame, a wait of 0.03 s per unit of x + z,
// then one second of growth to scale 1 and height 0 whatever the authored values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectScene.h"
#include "objects/ScaleAnimDelay.h"

namespace ws {
namespace {

TEST(ScaleAnimDelay, PiecesWaitByWhereTheyStandThenGrowToScaleOneAtHeightZero) {
    struct Case {
        Vec3 at;
        float scale;
        double delay;
    };
    const std::vector<Case> cases = {
        {{0, 0.5f, 0}, 2.0f, 0.0},    // x + z = 0 starts at once; authored height and scale are not kept
        {{10, 0, 20}, 1.0f, 0.9},     // 0.03 s per unit
        {{40, 3, 60}, 1.0f, 3.0},     // x + z = 100
        {{-10, 0, -20}, 1.0f, 0.0},   // before the corner: no negative wait, it starts at once
    };
    test::ObjectScene scene;
    std::vector<GameObject*> pieces;
    for (const Case& c : cases) {
        GameObject& o = scene.engine.CreateObject("Piece");
        o.SetPosition(c.at);
        o.SetLocalScale(Vec3(c.scale));
        o.AddComponent<scaleAnimDelay>();
        pieces.push_back(&o);
    }
    scene.engine.Step();
    const double start = scene.engine.time();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        // Made in the first step's start, the growth of a piece that does not wait moves in that step.
        const float grown = cases[i].delay > 0.0 ? 0.0f : 1.0f / 60.0f;
        EXPECT_NEAR(pieces[i]->localScale().x, grown, 1e-5f) << "invisible in its first frame, or one step grown";
        EXPECT_NEAR(pieces[i]->position().y, -4.0f + 4.0f * grown, 1e-4f);
    }
    // Half a second into each piece's growth, and just before the growth of those that wait.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const Case& c = cases[i];
        if (c.delay > 0.1) {
            scene.engine.AdvanceSeconds(start + c.delay - 0.05 - scene.engine.time());
            EXPECT_EQ(pieces[i]->localScale(), Vec3(0.0f)) << "still waiting";
        }
    }
    scene.engine.AdvanceSeconds(start + 3.0 + 1.1 - scene.engine.time());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_EQ(pieces[i]->localScale(), Vec3(1.0f));
        EXPECT_EQ(pieces[i]->position(), Vec3(cases[i].at.x, 0.0f, cases[i].at.z));
    }
}

TEST(ScaleAnimDelay, GrowthIsLinearOverOneSecondAfterTheDelay) {
    for (const Vec3 at : {Vec3(0, 0, 0), Vec3(10, 0, 20)}) {
        SCOPED_TRACE("x + z = " + std::to_string(at.x + at.z));
        test::ObjectScene scene;
        GameObject& o = scene.engine.CreateObject("Piece");
        o.SetPosition(at);
        o.AddComponent<scaleAnimDelay>();
        scene.engine.Step();
        scene.engine.AdvanceSeconds(0.03 * (at.x + at.z) + 0.5);
        EXPECT_NEAR(o.localScale().x, 0.5f, 0.02f);
        EXPECT_NEAR(o.position().y, -2.0f, 0.08f);
        EXPECT_TRUE(scene.log.lines().empty());
    }
}

}  // namespace
}  // namespace ws
