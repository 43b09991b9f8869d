// What a renderer reads from the scene: meshes with material colours, particle effects to play, the
// camera and floor of a board, debug drawings, and the grouping of board pieces into tile maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/Types.h"
#include "platform/Component.h"

namespace ws {

struct Material {
    Color color{1, 1, 1, 1};
};

// Every shape stands on its object's origin: x and z span -size/2 .. size/2, y spans 0 .. size.y.
// The meshes are the engine's MeshLibrary's (platform/Mesh.h); the game's pieces are listed in
// content/Looks.h with what each material index colours.
class MeshRenderer : public Component {
public:
    std::string mesh = "cube";  // which shape a renderer draws: block, unit, star, pad, switch ...
    Vec3 size{1.0f};            // the shape's extent in the object's local units
    std::vector<Material> materials{Material{}};
    // A mark of its own for players who cannot tell the colours apart: the rings of a pad pair, the
    // pips of a switch and of the walls it drives; 0 shows none. The mesh's look says what it adds.
    int mark = 0;

    // The first material, as this renderer's own copy.
    Material& material() { return materials.at(0); }
    void SetColor(std::size_t index, Color c) {
        if (index < materials.size()) materials[index].color = c;
    }
};

// Recorded when played; a renderer shows it.
class ParticleEffect : public Component {
public:
    std::string effect;  // which look
    float duration = 1.0f;
    bool playOnCreate = false;

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const;
    int playCount() const { return playCount_; }
    double startedAt() const { return startedAt_; }

protected:
    void OnCreate() override {
        if (playOnCreate) Play();
    }

private:
    bool playing_ = false;
    int playCount_ = 0;
    double startedAt_ = 0.0;
};

// Marks the object that groups a set of board pieces laid on cells.
class TileMap : public Component {};

// The view a board is seen from. Eye and target are in the object's space, so a board carries its own
// view; the view is the one a renderer draws from while this camera is live (the last one made wins).
// The view is mirrored against the usual right-handed one so that world +x is right and +z is up on
// the screen when looking along +z.
class Camera : public Component {
public:
    Vec3 eye{0.0f, 10.0f, -10.0f};
    Vec3 target{0.0f};
    float fieldOfView = 40.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Color backgroundTop{0.24f, 0.16f, 0.44f, 1};     // the gradient behind the board
    Color backgroundBottom{0.05f, 0.12f, 0.30f, 1};

    Vec3 worldEye() const;
    Vec3 worldTarget() const;
    glm::mat4 View() const;
    // For the 414 x 736 reference frame's aspect unless told otherwise.
    glm::mat4 Projection(float aspect = 414.0f / 736.0f) const;
    // Where a world point is seen in the 414 x 736 reference frame (origin bottom-left).
    Vec2 WorldToReference(Vec3 world) const;
};

// A view matrix from eye to target with world +y up, mirrored as a Camera's is.
glm::mat4 MirroredLookAt(Vec3 eye, Vec3 target);

// The floor of a board: a slab of square tiles, one under each cell, its top at the cells' height.
class FloorTiles : public Component {
public:
    Vec2Int cells{1, 1};
    float cellSize = 1.0f;
    Vec3 origin{0.0f};  // the first cell's centre, in the object's space
    Color tile{0.78f, 0.80f, 0.86f, 1};
    Color tileAlternate{0.72f, 0.75f, 0.82f, 1};
    Color slab{0.42f, 0.45f, 0.58f, 1};
};

// Something a component shows in the debug view only, never in play.
struct DebugSphere {
    Vec3 center;
    Color color;
    float radius;
};
class DebugDrawer : public Component {
public:
    virtual void DrawDebug(std::vector<DebugSphere>& out) const = 0;
};

}  // namespace ws
