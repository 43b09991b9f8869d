// The shape registry: every shape is a well-formed mesh with normals inside its unit box, and every
// mesh name the content uses, on the menu and on every level, is a shape of its own.
#include <gtest/gtest.h>

#include <set>

#include "app/HeadlessGame.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/gl/Shapes.h"

namespace ws::gl {
namespace {

TEST(ShapesTest, EveryShapeIsAMeshWithUnitNormalsInsideItsBox) {
    for (const std::string& name : ShapeNames()) {
        ShapeMesh m;
        ASSERT_TRUE(BuildShape(name, m)) << name;
        ASSERT_FALSE(m.indices.empty()) << name;
        EXPECT_EQ(m.indices.size() % 3, 0u) << name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
        Vec3 lo(1e9f), hi(-1e9f);
        for (const ShapeVertex& v : m.vertices) {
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
    ShapeMesh m;
    EXPECT_FALSE(BuildShape("no-such-shape", m));
}

void MeshNames(const GameObject& o, std::set<std::string>& out) {
    for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) out.insert(r->mesh);
    for (const auto& child : o.children()) MeshNames(*child, out);
}

TEST(ShapesTest, EveryMeshNameOfTheContentIsAShape) {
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
    ShapeMesh m;
    for (const std::string& name : names) EXPECT_TRUE(BuildShape(name, m)) << name;
}

}  // namespace
}  // namespace ws::gl
