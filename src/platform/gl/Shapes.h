// The shapes a MeshRenderer names, as triangle meshes with normals. Every shape stands on its origin
// inside the unit box (x and z from -0.5 to 0.5, y from 0 to 1) and is stretched to the renderer's size.
// Each vertex says which of the renderer's materials colours it; a missing material 1 is a light tint of
// material 0.
//
//   name            shape                                        material 0        material 1
//   block           chunky block with bevelled edges             stone             -
//   unit            rounded cube                                 body              -
//   player          rounded cube with two eyes on its front-top  body              eyes
//   star            upright five-pointed prism                   gold              -
//   teleporter      ring pad with a disc inside                  ring              inner disc
//   battery         upright capsule with a band                  body              glowing band
//   pad             disc with a raised rim                       disc              -
//   switch          round button in a floor plate                plate             button
//   spikes          three rows of three cones on a plate         metal             -
//   wall-base       thin plate under a spike wall                plate             -
//   block-base      the menu block's low base                    base              -
//   block-play      menu block top with a play triangle          top               glyph
//   block-select    menu block top with a grid of four squares   top               glyph
//   block-settings  menu block top with a gear                   top               glyph
//   cube            plain box                                    all               -
// The renderer's own: tile and slab (the floor), ring and pip (colour-blind marks), sphere (debug view),
// and quad (a camera-facing square for particles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Types.h"

namespace ws::gl {

struct ShapeVertex {
    Vec3 position;
    Vec3 normal;
    float material;  // 0 or 1
};

struct ShapeMesh {
    std::vector<ShapeVertex> vertices;
    std::vector<uint32_t> indices;
};

// The mesh of a known shape; false for a name not in the table above.
bool BuildShape(const std::string& name, ShapeMesh& out);

// Every name BuildShape knows, content shapes first.
const std::vector<std::string>& ShapeNames();

}  // namespace ws::gl
