// What a renderer reads from the scene: meshes with material colours, particle effects to play, and the
// grouping of board pieces into tile maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/Component.h"

namespace ws {

struct Material {
    Color color{1, 1, 1, 1};
};

class MeshRenderer : public Component {
public:
    std::string mesh = "cube";  // which shape a renderer draws: block, unit, star, pad, switch ...
    Vec3 size{1.0f};            // the shape's extent in the object's local units
    std::vector<Material> materials{Material{}};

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

}  // namespace ws
