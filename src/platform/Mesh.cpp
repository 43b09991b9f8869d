/*
 * A name leads to a stored builder function, and no geometry exists until `Find` first asks for
 * that name. `Find` runs the builder into a cached mesh and returns the same mesh afterwards,
 * while `Add` swaps the builder and drops the cached result. The constructor registers the
 * engine's own shapes through that same `Add`. Particle looks sit in a separate map with no build
 * step.
 */
#include "platform/Mesh.h"

#include "platform/MeshBuilding.h"

namespace ws {

using namespace mesh;

MeshLibrary::MeshLibrary() {
    Add("cube", [](MeshData& m) { RoundedBox(m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, 1, 0.0f); });
    // The floor of a board: one tile under each cell on a slab a little wider than the board.
    Add(
        "tile",
        [](MeshData& m) {
            FloorBlock(m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.25f, 2, 4, 0.0f);
        },
        MeshLayer::Floor);
    Add(
        "slab",
        [](MeshData& m) {
            FloorBlock(m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.12f, 3, 6, 0.0f);
        },
        MeshLayer::Floor);
    Add("sphere", [](MeshData& m) { Sphere(m, {0, 0.5f, 0}, 0.5f, 8, 14, 0.0f); });
    Add("quad", [](MeshData& m) {
        const Vec3 n{0, 0, -1};
        const uint32_t a = mesh::Add(m, {-0.5f, -0.5f, 0}, n, 0), b = mesh::Add(m, {0.5f, -0.5f, 0}, n, 0),
                       c = mesh::Add(m, {0.5f, 0.5f, 0}, n, 0), d = mesh::Add(m, {-0.5f, 0.5f, 0}, n, 0);
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    });
}

void MeshLibrary::Add(const std::string& name, MeshBuilder build, MeshLayer layer, MarkBuilder marks) {
    looks_[name] = {std::move(build), layer, std::move(marks)};
    // Without this erase a replaced look would keep drawing its old mesh. It also ends the life of
    // the mesh an earlier `Find` returned for this name, so that pointer must not be used again.
    built_.erase(name);
}

const MeshData* MeshLibrary::Find(const std::string& name) {
    if (auto it = built_.find(name); it != built_.end()) return &it->second;
    auto look = looks_.find(name);
    if (look == looks_.end() || !look->second.build) return nullptr;
    // A map keeps its entries in place as others are added, so pointers handed out earlier stay
    // good while more meshes are built.
    MeshData& m = built_[name];
    look->second.build(m);
    return &m;
}

MeshLayer MeshLibrary::Layer(const std::string& name) const {
    auto it = looks_.find(name);
    return it == looks_.end() ? MeshLayer::Piece : it->second.layer;
}

void MeshLibrary::Marks(const std::string& name, int n, std::vector<MeshMark>& out) const {
    auto it = looks_.find(name);
    // A number of 0 or less means the piece has no mark, and `out` is left as it was.
    if (n > 0 && it != looks_.end() && it->second.marks) it->second.marks(n, out);
}

const ParticleLook* MeshLibrary::FindParticles(const std::string& name) const {
    auto it = particles_.find(name);
    return it == particles_.end() ? nullptr : &it->second;
}

std::vector<std::string> MeshLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : looks_) names.push_back(entry.first);
    return names;
}

}  // namespace ws
