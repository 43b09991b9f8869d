// The looks: every mesh is well formed, with unit normals, inside its unit box; every mesh name the
// content uses, on the menu and on every level, has a look of its own, and so has every particle effect;
// marks are data of the look.
// On the boards: the teleporter's lamps count its charges, one-way pads carry an arrow, sunk spikes
// stay in the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/HeadlessGame.h"
#include "content/Effects.h"
#include "content/Looks.h"
#include "flow/LevelLoader.h"
#include "objects/ChargeLights.h"
#include "objects/SpikeCones.h"
#include "objects/Teleporter.h"
#include "objects/ToggleableWall.h"
#include "objects/Transporter.h"
#include "play/PlayHelpers.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace ws::content {
namespace {

// Fills a fresh library through AddLooks alone, so the tests of shapes and marks need no running
// game. The tests that play the content ask the engine's own library instead.
MeshLibrary GameLibrary() {
    MeshLibrary library;
    AddLooks(library);
    return library;
}

TEST(LooksTest, EveryMeshIsWellFormedWithUnitNormalsInsideItsBox) {
    MeshLibrary library = GameLibrary();
    for (const std::string& name : library.Names()) {
        const MeshData* m = library.Find(name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_FALSE(m->indices.empty()) << name;
        EXPECT_EQ(m->indices.size() % 3, 0u) << name;
        for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size()) << name;
        // The bounds start inside out, so the first vertex sets both. A mesh without vertices
        // can't get this far: it has indices, and each was found to be below the vertex count.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
            EXPECT_TRUE(v.material == 0.0f || v.material == 1.0f) << name;
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        const float e = 1e-4f;
        const bool flat = name == "quad";  // the particle sprite is centred on its origin
        // The box is centred on the origin in x and z, from -0.5 to 0.5, but stands on y = 0 and
        // reaches up to 1.
        EXPECT_GE(lo.x, -0.5f - e) << name;
        EXPECT_LE(hi.x, 0.5f + e) << name;
        EXPECT_GE(lo.z, -0.5f - e) << name;
        EXPECT_LE(hi.z, 0.5f + e) << name;
        // A sprite centred on its origin can't keep to a box that starts at y = 0, so only the x
        // and z limits hold for it.
        if (flat) continue;
        EXPECT_GE(lo.y, -e) << name;
        EXPECT_LE(hi.y, 1.0f + e) << name;
        // More than half the height is needed: a mesh from y = 0 to 0.6 passes, one from 0 to 0.5
        // fails.
        EXPECT_GT(hi.y - lo.y, 0.5f) << name << " fills its box's height";
    }
    EXPECT_EQ(library.Find("no-such-shape"), nullptr);
}

TEST(LooksTest, MarksAreMeshesOfTheLibraryAndGrowWithTheirNumber) {
    MeshLibrary library = GameLibrary();
    for (const char* name : {"pad", "switch", "wall-base"}) {
        std::vector<MeshMark> one, three;
        library.Marks(name, 1, one);
        library.Marks(name, 3, three);
        EXPECT_EQ(one.size(), 1u) << name;
        EXPECT_EQ(three.size(), 3u) << name;
        for (const MeshMark& m : three) {
            EXPECT_TRUE(library.Has(m.mesh)) << name << " -> " << m.mesh;
            EXPECT_EQ(library.Layer(m.mesh), MeshLayer::FlatMark) << m.mesh;
        }
    }
    // Two ways to get no marks: a mesh that has none, though two are asked for, and a mesh that
    // has them, asked for zero.
    std::vector<MeshMark> none;
    library.Marks("block", 2, none);
    library.Marks("pad", 0, none);
    EXPECT_TRUE(none.empty());
}

// Walks the object and then its children to any depth. The set folds repeated names together, so a
// mesh used on many boards is looked up once.
void MeshNames(const GameObject& o, std::set<std::string>& out) {
    for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) out.insert(r->mesh);
    for (const auto& child : o.children()) MeshNames(*child, out);
}

TEST(LooksTest, EveryMeshNameOfTheContentHasALook) {
    app::HeadlessGame game{app::GameOptions{}};
    game.Frames(3);
    std::set<std::string> names;
    const auto collect = [&] {
        for (const GameObject* root : game.engine().roots()) MeshNames(*root, names);
    };
    // This first pass runs before any level is raised, so it is the one that takes in the menu.
    collect();
    for (int id = 0; id < static_cast<int>(game.catalogue().levels.size()); ++id) {
        LevelLoader::LoadLevelByID.Raise(id);
        game.Frames(2);
        collect();
    }
    // Guards the loop below, which would pass without checking anything if no names had been
    // gathered.
    EXPECT_GE(names.size(), 10u) << "the menu and the levels were seen";
    for (const std::string& name : names) EXPECT_NE(game.engine().meshes().Find(name), nullptr) << name;
}

void EffectNames(const GameObject& o, std::set<std::string>& out) {
    for (const ParticleEffect* e : o.GetComponents<ParticleEffect>()) out.insert(e->effect);
    for (const auto& child : o.children()) EffectNames(*child, out);
}

// The effects on the boards and those made when a star is taken or a unit dies.
TEST(LooksTest, EveryParticleEffectOfTheContentHasALookThatMakesParticles) {
    app::HeadlessGame game{app::GameOptions{}};
    game.Frames(3);
    std::set<std::string> names;
    for (int id = 0; id < static_cast<int>(game.catalogue().levels.size()); ++id) {
        LevelLoader::LoadLevelByID.Raise(id);
        game.Frames(2);
        for (const GameObject* root : game.engine().roots()) EffectNames(*root, names);
    }
    // Nobody plays in this test, so no star is taken and no unit dies. Both effects are therefore
    // built by hand, each template filling an empty object made for it.
    for (const TemplatePtr& t : {StarCollectEffect(), UnitDeathEffect({1, 0, 0, 1}, 1.0f)}) {
        GameObject& made = game.engine().CreateObject(t->name);
        t->build(made);
        EffectNames(made, names);
    }
    EXPECT_GE(names.size(), 3u) << "the teleporter's stream, the star's sparkle, the death's burst";
    for (const std::string& name : names) {
        const ParticleLook* look = game.engine().meshes().FindParticles(name);
        ASSERT_NE(look, nullptr) << name;
        // Either source of particles is enough: a burst with a rate of zero passes, and so does a
        // steady rate with no burst. Only a look with neither fails.
        EXPECT_TRUE(look->burst > 0 || look->rate > 0.0f) << name;
        EXPECT_GT(look->lifetime, 0.0f) << name;
    }
}

}  // namespace
}  // namespace ws::content

namespace ws::content {
namespace {

// Appends to the list, parents before children. The pointers are borrowed from the game's objects,
// so they are good only as long as those objects live.
template <class T>
void CollectAll(const GameObject& o, std::vector<T*>& out) {
    for (T* c : o.GetComponents<T>()) out.push_back(c);
    for (const auto& child : o.children()) CollectAll(*child, out);
}

// GoogleTest builds a new fixture for each test, so every test has a game of its own and leaves no
// loaded level or changed state to the next.
class LevelLooksTest : public ::testing::Test {
protected:
    void Load(const std::string& name) {
        game.Frames(2);
        LevelLoader::LoadLevelByID.Raise(play::LevelID(game, name));
        game.Seconds(3.0);
    }
    // Walks the roots as they are at the time of the call. The list does not follow later changes,
    // so call it again after objects may have come or gone.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (const GameObject* root : game.engine().roots()) CollectAll(*root, out);
        return out;
    }
    app::HeadlessGame game{app::GameOptions{}};
};

TEST_F(LevelLooksTest, TheTeleporterLightsOneLampPerChargeAndGlowsWhenCharged) {
    Load("spare-cell");  // two batteries
    const auto lights = All<ChargeLights>();
    ASSERT_EQ(lights.size(), 1u);
    ChargeLights& l = *lights[0];
    ASSERT_EQ(l.lights.size(), 2u) << "a lamp for each battery";
    // Counts a lamp as lit when its green equals the lit colour's green exactly. Only green is
    // compared, so the unlit colour has to differ from it in that channel.
    const auto lit = [&] {
        int n = 0;
        for (const auto& lamp : l.lights) n += lamp->materials[0].color.g == l.lightOn.g ? 1 : 0;
        return n;
    };
    EXPECT_EQ(lit(), 0);
    Teleporter& t = *l.teleporter;
    // The charge is given directly, without a unit picking up a battery. The frame after it lets
    // the lamps and the ring catch up before they are read.
    t.BatteryColleted();
    game.Frames(1);
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(l.ring->materials[0].color.r, l.ringColor.r) << "not charged yet: no glow";
    t.BatteryColleted();
    game.Frames(1);
    EXPECT_EQ(lit(), 2);
    EXPECT_GT(l.ring->materials[0].color.g, l.ringColor.g) << "charged: the ring glows";
}

TEST_F(LevelLooksTest, OnlyAPadWithNoWayBackCarriesAnArrow) {
    Load("trapdoor-exit");  // a one-way pair
    int arrows = 0;
    for (Transporter* pad : All<Transporter>()) {
        const Transporter* end = pad->EndPoint.get();
        // With A leading to B and B leading nowhere, A is one-way and B is not, since B has no
        // end. With B leading back to A, neither is. A pad whose own renderer is off counts as not
        // one-way.
        const bool oneWay = end && end->EndPoint.get() != pad && pad->myMeshRenderer->enabled();
        const GameObject* arrow = nullptr;
        for (const auto& child : pad->gameObject().children())
            if (child->name() == "OneWayArrow") arrow = child.get();
        // Checked in both directions: an arrow on a two-way pad fails just as a missing one does.
        EXPECT_EQ(arrow != nullptr, oneWay) << pad->gameObject().Path();
        arrows += arrow ? 1 : 0;
    }
    EXPECT_GE(arrows, 1);
}

TEST_F(LevelLooksTest, SunkSpikesShrinkIntoTheFloorAndNeverReachBelowIt) {
    Load("first-switch");
    const auto walls = All<ToggleableWall>();
    ASSERT_FALSE(walls.empty());
    for (ToggleableWall* wall : walls) {
        wall->MoveDownSpike();
        game.Seconds(0.5);
        // Takes in the cones of the whole level, so those of other walls are measured against this
        // wall's height and scale too.
        for (SpikeCones* cones : All<SpikeCones>()) {
            const GameObject& o = cones->gameObject();
            EXPECT_GE(o.position().y, wall->gameObject().position().y - 1e-3f) << o.Path() << " stands on the floor";
            EXPECT_LE(o.lossyScale().y, wall->gameObject().lossyScale().y) << o.Path();
        }
        // Raised again so that the next wall is tested with this one up, and the check after the
        // loop finds risen cones.
        wall->MoveUpSpike();
        game.Seconds(0.5);
    }
    const auto cones = All<SpikeCones>();
    ASSERT_FALSE(cones.empty());
    // Local scale is relative to the parent, so full height is 1 whatever the size of the wall.
    EXPECT_NEAR(cones[0]->gameObject().localScale().y, 1.0f, 1e-4f) << "risen spikes stand full height";
}

}  // namespace
}  // namespace ws::content

namespace ws::content {
namespace {

TEST(DeathLookTest, AUnitBurstsIntoShardsOfItsColourThatFlyFallAndFade) {
    app::HeadlessGame game{app::GameOptions{}};
    game.Frames(2);
    const Color body{0.2f, 0.6f, 1.0f, 1};
    const float cs = 10.0f;
    GameObject& burst = game.engine().Instantiate(*UnitDeathEffect(body, cs), Vec3(5, 0, 5), Quat(1, 0, 0, 0));
    // The plain reference dangles once the burst is destroyed, while the Ref then gives null. That
    // is what the last check reads.
    const Ref<GameObject> alive = &burst;
    ASSERT_NE(burst.GetComponent<ParticleEffect>(), nullptr) << "the puff";
    std::vector<GameObject*> shards;
    for (const auto& child : burst.children()) shards.push_back(child.get());
    ASSERT_GE(shards.size(), 6u);
    for (GameObject* s : shards) EXPECT_EQ(s->GetComponent<MeshRenderer>()->materials[0].color.b, body.b) << "the unit's colour";
    game.Seconds(0.2);
    float spread = 0;
    for (GameObject* s : shards) {
        const Vec3 at = s->localPosition();
        // Distance along the floor, measured from the burst's own centre, so its place at (5, 0,
        // 5) does not count.
        spread += std::hypot(at.x, at.z);
        EXPECT_GT(at.y, 0.3f * cs) << "thrown up first";
    }
    // The limit is on the average, so a single shard may fall short. With cs at 10 the shards must
    // be more than 3 units out on average.
    EXPECT_GT(spread / static_cast<float>(shards.size()), 0.3f * cs) << "flying out";
    game.Seconds(0.6);
    // By now 0.8 s have been played. The shards must still exist here, as these raw pointers are
    // not checked before use.
    for (GameObject* s : shards) {
        EXPECT_GE(s->localPosition().y, 0.0f) << "never through the floor";
        EXPECT_LT(s->localScale().x, 0.5f) << "shrinking away";
    }
    game.Seconds(1.0);
    EXPECT_EQ(alive.get(), nullptr) << "gone once played";
}

}  // namespace
}  // namespace ws::content
