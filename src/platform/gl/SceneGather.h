// One walk over the scene per frame: what the renderer will draw, gathered by kind. Meshes are grouped
// by shape so each shape is one instanced draw; the interface keeps the tree's order, which is the
// order it is painted in. Reads the scene only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/Types.h"
#include "platform/Render.h"

namespace ws {
class Engine;
class GameObject;
class Image;
class MeshLibrary;
class Text;
}  // namespace ws

namespace ws::gl {

struct MeshInstance {
    glm::mat4 model;
    Color color0;
    Color color1;
};

struct UiItem {
    const GameObject* object;
    const Image* image;  // either may be null
    const Text* text;
};

struct EffectItem {
    const ParticleEffect* effect;
    Vec3 position;
};

struct FrameScene {
    const Camera* camera = nullptr;
    MeshLibrary* library = nullptr;  // the engine's: what each mesh name is
    std::map<std::string, std::vector<MeshInstance>> meshes;  // by mesh name, with the marks they carry
    std::vector<EffectItem> effects;
    std::vector<UiItem> ui;
    std::vector<DebugSphere> debug;
    float cellSize = 1.0f;  // of the floor's cells: particles are sized in cells
    Vec3 boundsMin{1e30f}, boundsMax{-1e30f};  // of every mesh's origin, for the shadow's reach
};

// Fills `out` from every live object of the scene; debug drawings only when asked.
void GatherScene(Engine& engine, bool withDebug, FrameScene& out);

}  // namespace ws::gl
