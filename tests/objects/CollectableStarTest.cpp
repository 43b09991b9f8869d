// Stars: collected and counted once whichever unit gets there, with the effect left at the top level and
// the sound only when sound effects are on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ObjectScene.h"
#include "objects/CollectableStar.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

class CollectableStarTest : public ::testing::Test, protected test::ObjectScene {
protected:
    // A star on a board, with its mesh, effect, sound and source.
    CollectableStar& Star(Vec3 position) {
        GameObject& o = Volume("Star", position, &board);
        o.AddComponent<AudioSource>();
        auto& star = o.AddComponent<CollectableStar>();
        star.starMesh = &engine.CreateObject("StarMesh", &o);
        star.starColletedParticalSystem = std::make_shared<Template>(Template{.name = "StarBurst"});
        star.myCollectClip = test::Clip("starCollect");
        return star;
    }

    GameObject& board = engine.CreateObject("Board");
    test::ChannelRecorder<> counted{CollectableStar::starColleted};
};

TEST_F(CollectableStarTest, AnyUnitCollectsOnceAndASecondUnitChangesNothing) {
    CollectableStar& star = Star({10, 0, 0});
    GameObject& helper = Unit("Helper", {0, 0, 0}, &board);
    GameObject& player = Unit("Player", {0, 0, 5}, &board, "Player");
    engine.Step();

    helper.SetPosition({10, 0, 0});  // not the player's unit
    engine.Step();
    EXPECT_TRUE(star.isColleted);
    EXPECT_EQ(counted.count(), 1u);
    EXPECT_FALSE(star.starMesh->activeSelf());
    EXPECT_TRUE(star.gameObject().activeSelf()) << "the star's own object stays, so its sound plays out";
    GameObject* burst = engine.Find("StarBurst");
    ASSERT_NE(burst, nullptr) << "the effect lies at the top level, not under the board";
    EXPECT_EQ(burst->position(), Vec3(10, 0, 0));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"starCollect"}));

    player.SetPosition({10, 0, 0});
    engine.Step();
    EXPECT_EQ(counted.count(), 1u);
    EXPECT_EQ(Heard().size(), 1u);
    int bursts = 0;
    for (GameObject* root : engine.roots()) bursts += root->name() == "StarBurst" ? 1 : 0;
    EXPECT_EQ(bursts, 1);

    board.Destroy();
    engine.Step();
    EXPECT_NE(engine.Find("StarBurst"), nullptr) << "destroying the board leaves the effect to itself";
}

TEST_F(CollectableStarTest, WithSoundEffectsOffTheStarIsCountedSilently) {
    Sound(0);
    CollectableStar& star = Star({0, 0, 0});
    GameObject& unit = Unit("Unit", {-5, 0, 0}, &board);
    engine.Step();
    EXPECT_EQ(star.myAudioSource->volume, 0.0f);

    unit.SetPosition({5, 0, 0});  // slides straight through in one frame
    engine.Step();
    EXPECT_EQ(counted.count(), 1u);
    EXPECT_FALSE(star.starMesh->activeSelf());
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace ws
