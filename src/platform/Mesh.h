// Meshes as data, with no graphics API in them: the shapes the game's pieces are drawn with, built
// once by name from vertex data, with the marks a piece shows for players who cannot tell colours
// apart. The game registers its looks here; a renderer uploads and draws the meshes by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/Types.h"
#include "platform/ParticleLook.h"

namespace ws {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float material;  // 0 or 1: which of a renderer's two colours it takes
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, wound counter-clockwise seen from outside
};

// A mark drawn with a piece: another named mesh placed in the piece's unit box (x and z from -0.5 to
// 0.5, y from 0 to 1), in one flat colour.
struct MeshMark {
    std::string mesh;
    glm::mat4 place{1.0f};
    Color color{0.97f, 0.97f, 1.0f, 1};
};

// Where a mesh goes in a frame: pieces cast shadows; movers (pieces that move most frames) cast a soft
// blob on the floor instead, so that the shadow map, holding only pieces that stand still, is drawn
// again only when one of them moves; flat marks on the floor only take shadows; the floor takes them
// and is drawn after everything standing on it.
enum class MeshLayer { Piece, Mover, FlatMark, Floor };

using MeshBuilder = std::function<void(MeshData&)>;
// The marks of a piece whose mark number is n (1, 2, 3 ...).
using MarkBuilder = std::function<void(int n, std::vector<MeshMark>&)>;

// Every look by name. The engine's own shapes are there from the start: cube (plain box), tile and
// slab (a board's floor), sphere (the debug view), quad (a square about its centre, for particles).
// Particle looks live here too, by the names the content's effects give.
class MeshLibrary {
public:
    MeshLibrary();

    // Adds or replaces a look; without a mark builder the mesh carries no marks.
    void Add(const std::string& name, MeshBuilder build, MeshLayer layer = MeshLayer::Piece, MarkBuilder marks = nullptr);
    bool Has(const std::string& name) const { return looks_.count(name) != 0; }
    // The mesh of a look, built on first use; null for a name it does not know.
    const MeshData* Find(const std::string& name);
    MeshLayer Layer(const std::string& name) const;
    // Appends the marks of a piece drawn with `name` whose mark number is n.
    void Marks(const std::string& name, int n, std::vector<MeshMark>& out) const;
    // Every name, in order.
    std::vector<std::string> Names() const;

    // Adds or replaces a particle look; a look found before stays where it is, with the new values.
    void AddParticles(const std::string& name, const ParticleLook& look) { particles_[name] = look; }
    // Null for a name it does not know.
    const ParticleLook* FindParticles(const std::string& name) const;

private:
    struct Look {
        MeshBuilder build;
        MeshLayer layer;
        MarkBuilder marks;
    };
    std::map<std::string, Look> looks_;
    std::map<std::string, MeshData> built_;
    std::map<std::string, ParticleLook> particles_;
};

}  // namespace ws
