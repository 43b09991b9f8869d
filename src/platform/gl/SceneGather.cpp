/*
 * Flattens the object tree into a FrameScene. GatherScene empties the scene and calls Visit on
 * each root; Visit passes its world matrix down to the children and sorts enabled components into
 * the list for their kind. Tiles, slabs and marks go through AddMesh like other meshes, so the
 * bounds take them in as well. The result points at live components and objects and is good only
 * while they exist.
 */
#include "platform/gl/SceneGather.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace ws::gl {

namespace {

// Goes 70% of the way to white and keeps the alpha: a channel of 0.5 becomes 0.85.
Color Tint(Color c) { return {c.r + (1 - c.r) * 0.7f, c.g + (1 - c.g) * 0.7f, c.b + (1 - c.b) * 0.7f, c.a}; }

void AddMesh(FrameScene& out, const std::string& shape, const glm::mat4& model, Color c0, Color c1) {
    out.meshes[shape].push_back({model, c0, c1});
    // The fourth column is the mesh's origin. Its extent is not counted, so users of the bounds
    // must add room around them.
    const Vec3 p(model[3]);
    out.boundsMin = glm::min(out.boundsMin, p);
    out.boundsMax = glm::max(out.boundsMax, p);
}

void AddFloor(FrameScene& out, const FloorTiles& f, const glm::mat4& world) {
    const float cs = f.cellSize;
    for (int x = 0; x < f.cells.x; ++x)
        for (int y = 0; y < f.cells.y; ++y) {
            // The tile's base sits 0.12 cells down and its height is 0.12 cells, so its top lies
            // at the floor's origin height.
            const Vec3 at = f.origin + Vec3(static_cast<float>(x) * cs, -0.12f * cs, static_cast<float>(y) * cs);
            const Color c = (x + y) % 2 == 0 ? f.tile : f.tileAlternate;
            AddMesh(out, "tile", glm::scale(glm::translate(world, at), {0.96f * cs, 0.12f * cs, 0.96f * cs}), c, c);
        }
    // The slab reaches 0.15 cells past the tiles on each side. Its top, at -0.36 + 0.25 = -0.11
    // cells, lies just inside the tiles, so no gap shows beneath them.
    const Vec3 size{static_cast<float>(f.cells.x) * cs + 0.3f * cs, 0.25f * cs, static_cast<float>(f.cells.y) * cs + 0.3f * cs};
    // Cells are centred on whole steps from the origin: 8 of them sit at 0 to 7, with the middle
    // at 3.5.
    const Vec3 centre = f.origin + Vec3(0.5f * static_cast<float>(f.cells.x - 1) * cs, -0.36f * cs, 0.5f * static_cast<float>(f.cells.y - 1) * cs);
    AddMesh(out, "slab", glm::scale(glm::translate(world, centre), size), f.slab, f.slab);
    out.cellSize = cs;
}

void Visit(const GameObject& o, const glm::mat4& parent, bool withDebug, const MeshLibrary& library, std::vector<MeshMark>& marks,
           FrameScene& out, uint64_t& cameraId) {
    // An inactive object hides its whole subtree.
    if (!o.activeSelf()) return;
    const glm::mat4 world = glm::scale(parent * glm::translate(glm::mat4(1.0f), o.localPosition()) * glm::mat4_cast(o.localRotation()),
                                       o.localScale());
    const Image* image = nullptr;
    const Text* text = nullptr;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        Component* raw = c.get();
        if (auto* r = dynamic_cast<MeshRenderer*>(raw)) {
            // The size stretches this mesh and its marks only; children inherit the world matrix
            // without it.
            const glm::mat4 model = glm::scale(world, r->size);
            const Color c0 = r->materials.empty() ? Color{} : r->materials[0].color;
            const Color c1 = r->materials.size() > 1 ? r->materials[1].color : Tint(c0);
            AddMesh(out, r->mesh, model, c0, c1);
            if (r->mark > 0) {
                marks.clear();
                library.Marks(r->mesh, r->mark, marks);
                for (const MeshMark& m : marks) AddMesh(out, m.mesh, model * m.place, m.color, m.color);
            }
        } else if (auto* e = dynamic_cast<ParticleEffect*>(raw)) {
            out.effects.push_back({e, Vec3(world[3])});
        } else if (auto* cam = dynamic_cast<Camera*>(raw)) {
            // The camera on the object with the highest id wins, whatever the tree's order; on
            // equal ids the later one does.
            if (o.id() >= cameraId) {
                cameraId = o.id();
                out.camera = cam;
            }
        } else if (auto* f = dynamic_cast<FloorTiles*>(raw)) {
            AddFloor(out, *f, world);
        } else if (auto* i = dynamic_cast<Image*>(raw)) {
            image = i;
        } else if (auto* t = dynamic_cast<Text*>(raw)) {
            text = t;
        } else if (auto* d = dynamic_cast<DebugDrawer*>(raw); d && withDebug) {
            d->DrawDebug(out.debug);
        }
    }
    // Added before the children, so a parent is painted beneath them.
    if (image || text) out.ui.push_back({&o, image, text});
    for (const auto& child : o.children()) Visit(*child, world, withDebug, library, marks, out, cameraId);
}

}  // namespace

void GatherScene(Engine& engine, bool withDebug, FrameScene& out) {
    out = FrameScene{};
    out.library = &engine.meshes();
    uint64_t cameraId = 0;
    std::vector<MeshMark> marks;
    for (const GameObject* root : engine.roots()) Visit(*root, glm::mat4(1.0f), withDebug, engine.meshes(), marks, out, cameraId);
}

}  // namespace ws::gl
