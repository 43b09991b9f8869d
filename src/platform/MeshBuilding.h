// Building blocks for meshes: boxes with rounded edges, surfaces of revolution, extruded outlines.
// Each appends to a mesh; `material` is 0 or 1.
#pragma once

#include <functional>
#include <vector>

#include "platform/Mesh.h"

namespace ws::mesh {

uint32_t Add(MeshData& m, Vec3 p, Vec3 n, float material);
// A triangle facing the way its vertices' normals point.
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c);

// A box of half extents `half` centred at `center` whose edges are rounded with `radius`; a small
// radius with few steps reads as a bevel.
void RoundedBox(MeshData& m, Vec3 center, Vec3 half, float radius, int steps, float material);

// A floor block of half extents `half`: a flat top, its edges rounded with `radius` in `steps` bands,
// its corners turned about the vertical in `cornerSteps`, and straight sides down to its bottom, which
// is left open. A rounded box seen from above, for a fraction of the triangles.
void FloorBlock(MeshData& m, Vec3 center, Vec3 half, float radius, int steps, int cornerSteps, float material);

// A profile point of a surface of revolution about the y axis: radius, height, and the normal's
// radial and vertical parts.
struct Profile {
    float r, y, nr, ny;
};
// Each consecutive pair of profile points is a band; repeat a point with another normal for a crease.
void Revolve(MeshData& m, Vec3 center, const std::vector<Profile>& profile, int segments, float material);
// A disc-topped cylinder from y0 to y1.
void Cylinder(MeshData& m, Vec3 center, float r, float y0, float y1, int segments, float material, bool bottom = false);
// An annulus standing from y0 to y1 between two radii.
void Ring(MeshData& m, Vec3 center, float inner, float outer, float y0, float y1, int segments, float material);
void Sphere(MeshData& m, Vec3 center, float r, int rings, int segments, float material);
void Cone(MeshData& m, Vec3 base, float r, float height, int segments, float material);

// A flat polygon (star-shaped about its points' centre) extruded between two depths; `plane` maps a 2D
// point and a depth into 3D.
void Extrude(MeshData& m, const std::vector<Vec2>& outline, const std::function<Vec3(Vec2, float)>& plane, float d0, float d1,
             float material);
// A five-pointed star's outline, a point upward.
std::vector<Vec2> StarOutline(float outer, float inner, Vec2 centre);

}  // namespace ws::mesh
