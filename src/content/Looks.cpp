/*
 * Registers the game's meshes by name. Each entry pairs a name with a builder that appends shapes
 * to a MeshData; some also give a layer, and a function that places marks. Mark functions take a
 * count and push transforms for the "ring" and "pip" meshes, which are registered at the end of
 * AddLooks, so those names must agree in both places. The last number given to a shape helper
 * picks material 0 or 1.
 */
#include "content/Looks.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "platform/Mesh.h"
#include "platform/MeshBuilding.h"

namespace ws::content {

namespace {

using namespace mesh;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kMostMarks = 5;  // more would not fit; later groups repeat the look of the fifth

// A glyph on a block top, from y up by h; outline points are (x, z).
void FlatGlyph(MeshData& m, const std::vector<Vec2>& outline, float y = 0.86f, float h = 0.14f) {
    // The outline's second coordinate becomes z and the extrusion depth becomes y. The default
    // heights run from 0.86 to 1.0: the glyph starts 0.04 inside a BlockTop, which ends at 0.9,
    // and stands 0.1 above it.
    Extrude(
        m, outline, [](Vec2 p, float d) { return Vec3(p.x, d, p.y); }, y, y + h, 1.0f);
}

void BlockTop(MeshData& m) { RoundedBox(m, {0, 0.45f, 0}, {0.5f, 0.45f, 0.5f}, 0.18f, 3, 0.0f); }

// Rings on a pad, one more for each later pair.
void PadRings(int n, std::vector<MeshMark>& out) {
    n = std::min(n, kMostMarks);
    for (int i = 0; i < n; ++i) {
        // Spreads the rings evenly between the centre and the rim. One ring gets scale 0.525; five
        // get about 0.24 to 0.81, and as the ring mesh has radius 0.5, the widest reaches 0.404,
        // inside the pad's rim at 0.42.
        const float f = 0.85f * static_cast<float>(i + 1) / static_cast<float>(n + 1) + 0.1f;
        out.push_back({"ring", glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.6f, 0}), {f, 0.5f, f})});
    }
}

// Pips along the front edge of a top at height `top`.
void Pips(float top, int n, std::vector<MeshMark>& out) {
    n = std::min(n, kMostMarks);
    for (int i = 0; i < n; ++i) {
        // Centres the row on x = 0 with a step of 0.2: three pips sit at -0.2, 0 and 0.2. Five
        // reach 0.4, and with half a pip's width 0.475, still inside the unit box. Front is -z, as
        // for the player's eyes.
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * 0.2f;
        out.push_back({"pip", glm::scale(glm::translate(glm::mat4(1.0f), {x, top, -0.36f}), {0.15f, 0.6f, 0.15f})});
    }
}

}  // namespace

void AddLooks(MeshLibrary& library) {
    AddParticleLooks(library);
    library.Add("block", [](MeshData& m) { RoundedBox(m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.08f, 1, 0.0f); });
    // Units, stars and batteries move most frames: they cast a soft blob on the floor, not a shadow-map shadow.
    library.Add("unit", [](MeshData& m) { RoundedBox(m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.22f, 3, 0.0f); }, MeshLayer::Mover);
    // The body is 0.45 deep on each side rather than 0.5 to leave room for the eyes, which reach z
    // = -0.5 and so stay in the unit box.
    library.Add("player", [](MeshData& m) {
        RoundedBox(m, {0, 0.5f, 0}, {0.45f, 0.5f, 0.45f}, 0.2f, 3, 0.0f);
        for (float x : {-0.16f, 0.16f}) Sphere(m, {x, 0.74f, -0.41f}, 0.09f, 6, 10, 1.0f);
    }, MeshLayer::Mover);
    library.Add("star", [](MeshData& m) {
        Extrude(
            m, StarOutline(0.5f, 0.22f, {0, 0.5f}), [](Vec2 p, float d) { return Vec3(p.x, p.y, d); }, -0.17f, 0.17f, 0.0f);
    }, MeshLayer::Mover);
    library.Add("teleporter", [](MeshData& m) {
        Ring(m, {}, 0.36f, 0.5f, 0.0f, 1.0f, 32, 0.0f);
        Cylinder(m, {}, 0.36f, 0.0f, 0.4f, 32, 1.0f);
    });
    library.Add("battery", [](MeshData& m) {
        const int n = 6;
        // Profile points are radius, height and the two parts of the normal. The outline runs from
        // the bottom pole up: a cap to 0.3, a straight side to 0.7, then a cap to 1.0.
        std::vector<Profile> p{{0, 0, 0, -1}};
        for (int i = 0; i <= n; ++i) {  // lower cap
            const float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / n;
            p.push_back({0.44f * std::cos(a), 0.3f + 0.3f * std::sin(a), std::cos(a), std::sin(a)});
        }
        p.push_back({0.44f, 0.7f, 1, 0});
        for (int i = 0; i <= n; ++i) {  // upper cap
            const float a = 0.5f * kPi * static_cast<float>(i) / n;
            p.push_back({0.44f * std::cos(a), 0.7f + 0.3f * std::sin(a), std::cos(a), std::sin(a)});
        }
        Revolve(m, {}, p, 20, 0.0f);
        // The band stands 0.06 out from the body. Its corner points appear twice with different
        // normals, which keeps the edges sharp instead of shading them round.
        Revolve(m, {}, {{0.5f, 0.42f, 0, -1}, {0.5f, 0.42f, 1, 0}, {0.5f, 0.58f, 1, 0}, {0.5f, 0.58f, 0, 1}}, 20, 1.0f);
    }, MeshLayer::Mover);
    library.Add(
        "pad",
        [](MeshData& m) {
            Cylinder(m, {}, 0.5f, 0.0f, 0.6f, 32, 0.0f);
            Ring(m, {}, 0.42f, 0.5f, 0.6f, 1.0f, 32, 0.0f);
        },
        MeshLayer::Piece, PadRings);
    // The pips start at 0.35, the top of the floor plate; change both numbers together. The button
    // narrows from 0.33 to 0.3, and its doubled top point keeps a crisp edge.
    library.Add(
        "switch",
        [](MeshData& m) {
            Cylinder(m, {}, 0.5f, 0.0f, 0.35f, 28, 0.0f);
            Revolve(m, {}, {{0.33f, 0.35f, 1, 0.2f}, {0.3f, 1.0f, 1, 0.2f}, {0.3f, 1.0f, 0, 1}, {0, 1.0f, 0, 1}}, 28, 1.0f);
        },
        MeshLayer::Piece, [](int n, std::vector<MeshMark>& out) { Pips(0.35f, n, out); });
    // Cones stand at -0.33, 0 and 0.33 with radius 0.15, so they end at 0.48, inside the plate.
    // From its top at 0.08 they rise 0.92 to reach 1.0.
    library.Add("spikes", [](MeshData& m) {
        RoundedBox(m, {0, 0.04f, 0}, {0.5f, 0.04f, 0.5f}, 0.02f, 1, 0.0f);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Cone(m, {-0.33f + 0.33f * static_cast<float>(i), 0.08f, -0.33f + 0.33f * static_cast<float>(j)}, 0.15f, 0.92f, 12, 0.0f);
    });
    // The mesh fills the whole unit box; it becomes a thin plate only through the renderer's size.
    // The pips therefore start at 1.0.
    library.Add(
        "wall-base",
        [](MeshData& m) {
            RoundedBox(m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.1f, 1, 0.0f);
        },
        MeshLayer::Piece, [](int n, std::vector<MeshMark>& out) { Pips(1.0f, n, out); });
    library.Add("block-base", [](MeshData& m) { RoundedBox(m, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.15f, 2, 0.0f); });
    library.Add("block-play", [](MeshData& m) {
        BlockTop(m);
        FlatGlyph(m, {{-0.14f, -0.2f}, {0.22f, 0.0f}, {-0.14f, 0.2f}});
    });
    library.Add("block-select", [](MeshData& m) {
        BlockTop(m);
        for (float x : {-0.12f, 0.12f})
            for (float z : {-0.12f, 0.12f})
                FlatGlyph(m, {{x - 0.08f, z - 0.08f}, {x + 0.08f, z - 0.08f}, {x + 0.08f, z + 0.08f}, {x - 0.08f, z + 0.08f}});
    });
    library.Add("block-settings", [](MeshData& m) {
        BlockTop(m);
        std::vector<Vec2> gear;
        for (int i = 0; i < 32; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 32.0f;
            // Points go in pairs, two outer then two inner, so 32 points make eight flat-topped
            // teeth.
            const float r = (i / 2) % 2 == 0 ? 0.24f : 0.17f;
            gear.push_back(r * Vec2(std::cos(a), std::sin(a)));
        }
        FlatGlyph(m, gear);
    });
    // Fills the full height from 0 to 1. The shaft runs to z = 0.07 and the head starts at 0.06,
    // so the two overlap and leave no gap.
    library.Add("arrow", [](MeshData& m) {  // flat, pointing along +z
        FlatGlyph(m, {{0.0f, 0.5f}, {-0.36f, 0.06f}, {0.36f, 0.06f}}, 0.0f, 1.0f);                      // head
        FlatGlyph(m, {{-0.14f, 0.07f}, {-0.14f, -0.45f}, {0.14f, -0.45f}, {0.14f, 0.07f}}, 0.0f, 1.0f);  // shaft
    });
    library.Add(
        "ring", [](MeshData& m) { Ring(m, {}, 0.4f, 0.5f, 0.0f, 1.0f, 32, 0.0f); }, MeshLayer::FlatMark);
    library.Add(
        "pip", [](MeshData& m) { Cylinder(m, {}, 0.5f, 0.0f, 1.0f, 12, 0.0f); }, MeshLayer::FlatMark);
}

}  // namespace ws::content
