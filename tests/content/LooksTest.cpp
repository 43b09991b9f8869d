// The looks: every mesh is well formed, with unit normals, inside its unit box; every mesh name the
// content uses, on the menu and on every level, has a look of its own; marks are data of the look.
#include <gtest/gtest.h>

#include <set>

#include "app/HeadlessGame.h"
#include "content/Looks.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Render.h"

namespace ws::content {
namespace {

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
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
            EXPECT_TRUE(v.material == 0.0f || v.material == 1.0f) << name;
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        const float e = 1e-4f;
        const bool flat = name == "quad";  // the particle sprite is centred on its origin
        EXPECT_GE(lo.x, -0.5f - e) << name;
        EXPECT_LE(hi.x, 0.5f + e) << name;
        EXPECT_GE(lo.z, -0.5f - e) << name;
        EXPECT_LE(hi.z, 0.5f + e) << name;
        if (flat) continue;
        EXPECT_GE(lo.y, -e) << name;
        EXPECT_LE(hi.y, 1.0f + e) << name;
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
    std::vector<MeshMark> none;
    library.Marks("block", 2, none);
    library.Marks("pad", 0, none);
    EXPECT_TRUE(none.empty());
}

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
    collect();
    for (int id = 0; id < static_cast<int>(game.catalogue().levels.size()); ++id) {
        LevelLoader::LoadLevelByID.Raise(id);
        game.Frames(2);
        collect();
    }
    EXPECT_GE(names.size(), 10u) << "the menu and the levels were seen";
    for (const std::string& name : names) EXPECT_NE(game.engine().meshes().Find(name), nullptr) << name;
}

}  // namespace
}  // namespace ws::content
