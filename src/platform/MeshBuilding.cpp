/*
 * Shapes are appended to a mesh as vertices with normals, then as triangles over the returned
 * indices. `Add` and `Tri` do the appending for the rest: `Tri` picks the winding from the
 * normals, so the builders above it need only get the normals right. `Cylinder`, `Ring`, `Sphere`
 * and `Cone` just describe a profile and leave the surface to `Revolve`. Since shapes are added
 * after what the mesh already holds, each notes the vertex count first and offsets its indices by
 * it.
 */
#include "platform/MeshBuilding.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace ws::mesh {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

// The normal may have any length but zero, which cannot be normalized and would put NaN in the
// vertex. The returned index is what `Tri` takes.
uint32_t Add(MeshData& m, Vec3 p, Vec3 n, float material) {
    m.vertices.push_back({p, glm::normalize(n), material});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A triangle wound counter-clockwise seen from outside, the outside being where its normals point.
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = m.vertices;
    const Vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // The face's own direction is compared with the sum of its three normals, and two corners are
    // swapped when they disagree. A triangle with no area gives 0 and keeps the order it came in.
    if (glm::dot(face, v[a].normal + v[b].normal + v[c].normal) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A box of half extents `half` centred at `center` whose edges are rounded with `radius`; a small
// radius with few steps reads as a bevel.
void RoundedBox(MeshData& m, Vec3 center, Vec3 half, float radius, int steps, float material) {
    // A radius larger than the smallest half extent would turn the core inside out, so it is cut
    // down to fit.
    radius = std::min({radius, half.x, half.y, half.z});
    // Face coordinates from -1 to 1, dense near the edges where the rounding is.
    auto samples = [&](float h) {
        std::vector<float> t;
        // The flat part of the face reaches from -inner to inner, and the cosine spaces the
        // samples across the rounding. With h 0.5, radius 0.25 and 2 steps, inner is 0.5 and the
        // samples are about -1, -0.85, -0.5, 0.5, 0.85 and 1. A half extent of 0 would divide by
        // zero.
        const float inner = (h - radius) / h;
        const auto edge = [&](int k) { return (1.0f - inner) * (1.0f - std::cos(0.5f * kPi * static_cast<float>(k) / static_cast<float>(steps))); };
        for (int k = 0; k <= steps; ++k) t.push_back(-1.0f + edge(k));
        for (int k = steps; k >= 0; --k) t.push_back(1.0f - edge(k));
        return t;
    };
    const Vec3 core = half - Vec3(radius);
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const auto tu = samples(half[u]), tw = samples(half[w]);
            const auto base = static_cast<uint32_t>(m.vertices.size());
            for (float a : tu) {
                for (float b : tw) {
                    Vec3 p;
                    p[axis] = side * half[axis];
                    p[u] = a * half[u];
                    p[w] = b * half[w];
                    // The point on the sharp box is pulled back to the nearest point of the core,
                    // then pushed out by `radius` along the line between them. Over the flat part
                    // that line is the face's normal; near edges and corners it swings round,
                    // which makes the rounding.
                    const Vec3 inner = glm::clamp(p, -core, core);
                    Vec3 n = p - inner;
                    // With a radius of 0 the core is the whole box and the difference vanishes, so
                    // the face's own direction is used. As each face has its own vertices, the
                    // edges of a plain cube stay sharp.
                    if (glm::dot(n, n) < 1e-12f) {
                        n = Vec3(0.0f);
                        n[axis] = side;
                    }
                    n = glm::normalize(n);
                    Add(m, center + inner + n * radius, n, material);
                }
            }
            const auto cols = static_cast<uint32_t>(tw.size());
            for (uint32_t i = 0; i + 1 < tu.size(); ++i)
                for (uint32_t j = 0; j + 1 < cols; ++j) {
                    // Vertices were added row by row, `cols` to a row, so the neighbour in the
                    // next row is `cols` further on.
                    const uint32_t a = base + i * cols + j;
                    Tri(m, a, a + cols, a + cols + 1);
                    Tri(m, a, a + cols + 1, a + 1);
                }
        }
    }
}

void FloorBlock(MeshData& m, Vec3 center, Vec3 half, float radius, int steps, int cornerSteps, float material) {
    radius = std::min({radius, half.x, half.y, half.z});
    const Vec3 core = half - Vec3(radius);
    // `top` is the height where the rounding meets the straight side, not the highest point. For a
    // block centred at 0.5 with half height 0.5 and radius 0.25 it is 0.75, and the flat top lies
    // at 0.75 + 0.25 = 1.
    const float top = center.y + core.y, bottom = center.y - half.y;
    // The outline about the vertical: each corner of the core turned through a quarter in `cornerSteps`.
    std::vector<std::pair<Vec2, Vec2>> outline;  // core corner, outward direction
    // The corners go round in the order of the angle, so corner c is swept from c to c + 1 quarter
    // turns. Another order would send the outward directions to the wrong corners.
    const Vec2 corners[] = {{core.x, core.z}, {-core.x, core.z}, {-core.x, -core.z}, {core.x, -core.z}};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= cornerSteps; ++s) {
            const float a = 0.5f * kPi * (static_cast<float>(c) + static_cast<float>(s) / static_cast<float>(cornerSteps));
            outline.push_back({corners[c], {std::cos(a), std::sin(a)}});
        }
    const auto n = static_cast<uint32_t>(outline.size());
    // Rings from the edge of the flat top (tilt 0) to the vertical (tilt a quarter), then the bottom.
    const auto ring = [&](float tilt, float y, bool side) {
        const auto base = static_cast<uint32_t>(m.vertices.size());
        for (const auto& [corner, out] : outline) {
            const Vec2 p = corner + out * (radius * std::sin(tilt));
            // `y` counts only for a side ring; the others get their height from the tilt.
            const float h = side ? y : top + radius * std::cos(tilt);
            const Vec3 normal = side ? Vec3(out.x, 0, out.y) : Vec3(out.x * std::sin(tilt), std::cos(tilt), out.y * std::sin(tilt));
            Add(m, {center.x + p.x, h, center.z + p.y}, normal, material);
        }
        return base;
    };
    const auto band = [&](uint32_t a, uint32_t b) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t j = (i + 1) % n;
            // On the innermost ring all points of one corner fall together, so this triangle would
            // have no area and is left out.
            if (m.vertices[a + i].position != m.vertices[a + j].position) Tri(m, a + i, a + j, b + j);
            Tri(m, a + i, b + j, b + i);
        }
    };
    uint32_t previous = ring(0.0f, 0, false);
    // The flat top: the core's own corners.
    const auto corner = static_cast<uint32_t>(cornerSteps + 1);
    // Each corner takes cornerSteps + 1 points in the ring, so its first point stands for it. With
    // 4 corner steps the top is made of points 0, 5, 10 and 15.
    Tri(m, previous, previous + corner, previous + 2 * corner);
    Tri(m, previous, previous + 2 * corner, previous + 3 * corner);
    for (int k = 1; k <= steps; ++k) {
        const uint32_t next = ring(0.5f * kPi * static_cast<float>(k) / static_cast<float>(steps), 0, false);
        band(previous, next);
        previous = next;
    }
    const uint32_t edge = ring(0.5f * kPi, top, true), foot = ring(0.5f * kPi, bottom, true);
    band(edge, foot);
}

// Each consecutive pair of profile points is a band; repeat a point with another normal for a crease.
void Revolve(MeshData& m, Vec3 center, const std::vector<Profile>& profile, int segments, float material) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const auto rows = static_cast<uint32_t>(profile.size());
    // The last column repeats the first one's place, so the seam closes without wrapping the
    // indices. This gives segments + 1 columns of `rows` vertices.
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(angle), sn = std::sin(angle);
        for (const Profile& p : profile) {
            Vec3 n{p.nr * c, p.ny, p.nr * sn};
            // A profile point with no normal would otherwise become NaN in `Add`; it faces up
            // instead.
            if (glm::dot(n, n) < 1e-12f) n = Vec3(0, 1, 0);
            Add(m, center + Vec3(p.r * c, p.y, p.r * sn), n, material);
        }
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        for (uint32_t i = 0; i + 1 < rows; ++i) {
            const uint32_t a = base + s * rows + i, b = a + rows;
            const Profile &p = profile[i], &q = profile[i + 1];
            // The comparisons are exact, so a crease must repeat its radius and height with the
            // very same values.
            if ((p.r == 0.0f && q.r == 0.0f) || (p.r == q.r && p.y == q.y)) continue;  // an axis or a crease
            Tri(m, a, b, b + 1);
            Tri(m, a, b + 1, a + 1);
        }
}

// A disc-topped cylinder from y0 to y1.
void Cylinder(MeshData& m, Vec3 center, float r, float y0, float y1, int segments, float material, bool bottom) {
    // The rim appears twice, once facing outward and once up, so the shading breaks sharply there.
    // The bottom's rim, when asked for, meets the wall's first point in the same way.
    std::vector<Profile> p{{r, y0, 1, 0}, {r, y1, 1, 0}, {r, y1, 0, 1}, {0, y1, 0, 1}};
    if (bottom) p.insert(p.begin(), {{0, y0, 0, -1}, {r, y0, 0, -1}});
    Revolve(m, center, p, segments, material);
}

// An annulus standing from y0 to y1 between two radii.
void Ring(MeshData& m, Vec3 center, float inner, float outer, float y0, float y1, int segments, float material) {
    // The inner wall is revolved on its own, its normals towards the axis. Joined to the outer
    // profile, it would gain a band across the bottom, which is left open.
    Revolve(m, center, {{inner, y1, -1, 0}, {inner, y0, -1, 0}}, segments, material);
    Revolve(m, center, {{outer, y0, 1, 0}, {outer, y1, 1, 0}, {outer, y1, 0, 1}, {inner, y1, 0, 1}}, segments, material);
}

void Sphere(MeshData& m, Vec3 center, float r, int rings, int segments, float material) {
    std::vector<Profile> p;
    for (int i = 0; i <= rings; ++i) {
        // The angle runs from the lower pole to the upper one, and its cosine and sine serve as
        // both position and normal. With 8 rings the steps are 22.5 degrees.
        const float a = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(rings);
        p.push_back({r * std::cos(a), r * std::sin(a), std::cos(a), std::sin(a)});
    }
    Revolve(m, center, p, segments, material);
}

void Cone(MeshData& m, Vec3 base, float r, float height, int segments, float material) {
    // The side runs by (-r, height) from rim to tip, and (1, r / height) is at right angles to it.
    // For radius 1 and height 2 that is (-1, 2) against (1, 0.5), whose product is 0. The height
    // must not be 0.
    const float slope = r / height;
    Revolve(m, base, {{0, 0, 0, -1}, {r, 0, 0, -1}, {r, 0, 1, slope}, {0, height, 1, slope}}, segments, material);
}

// Caps fanned from the outline's centre, then one quad per edge.
void Extrude(MeshData& m, const std::vector<Vec2>& outline, const std::function<Vec3(Vec2, float)>& plane, float d0, float d1,
             float material) {
    // The centre is the mean of the points, so the outline must hold at least one. The caps fan
    // out from it, which is why the whole outline has to be visible from there.
    Vec2 centre(0.0f);
    for (Vec2 p : outline) centre += p;
    centre /= static_cast<float>(outline.size());
    const Vec3 depthDir = plane({0, 0}, 1) - plane({0, 0}, 0);
    for (float d : {d0, d1}) {
        // The cap at `d1` faces away from the one at `d0`, and the last factor keeps both facing
        // outward when the depths are given in falling order.
        const Vec3 n = (d == d1 ? 1.0f : -1.0f) * depthDir * (d1 > d0 ? 1.0f : -1.0f);
        const uint32_t c = Add(m, plane(centre, d), n, material);
        const auto first = static_cast<uint32_t>(m.vertices.size());
        for (Vec2 p : outline) Add(m, plane(p, d), n, material);
        for (uint32_t i = 0; i < outline.size(); ++i) Tri(m, c, first + i, first + (i + 1) % static_cast<uint32_t>(outline.size()));
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const Vec3 pa0 = plane(a, d0), pb0 = plane(b, d0), pa1 = plane(a, d1), pb1 = plane(b, d1);
        const Vec2 mid = 0.5f * (a + b) - centre;
        const Vec2 edge = b - a;
        // This is the edge turned by a quarter, which may point in or out depending on which way
        // the outline runs. Comparing it with the direction from the centre to the edge's middle
        // settles that, so either order of points works.
        Vec2 out{edge.y, -edge.x};
        if (glm::dot(out, mid) < 0.0f) out = -out;
        // Subtracting the mapped centre leaves only the direction, without the offset `plane` may
        // add. Four fresh vertices per edge keep the sides flat and their edges sharp.
        const Vec3 n = plane(centre + out, d0) - plane(centre, d0);
        const uint32_t v0 = Add(m, pa0, n, material), v1 = Add(m, pb0, n, material), v2 = Add(m, pb1, n, material),
                       v3 = Add(m, pa1, n, material);
        Tri(m, v0, v1, v2);
        Tri(m, v0, v2, v3);
    }
}

std::vector<Vec2> StarOutline(float outer, float inner, Vec2 centre) {
    std::vector<Vec2> o;
    for (int i = 0; i < 10; ++i) {
        // The ten points are 36 degrees apart, beginning straight up. Even ones take the outer
        // radius and odd ones the inner, so the first tip is at 90 degrees and the first notch at
        // 126.
        const float a = 0.5f * kPi + kPi * static_cast<float>(i) / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        o.push_back(centre + r * Vec2(std::cos(a), std::sin(a)));
    }
    return o;
}

}  // namespace ws::mesh
