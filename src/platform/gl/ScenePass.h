// The 3D part of a frame: the gradient background, the shadow map from the key light, every shape as
// one instanced draw, and the particles as instanced camera-facing sprites. While only movers move,
// the background, floor and other pieces come from the still layer and only the movers are drawn.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Ui.h"
#include "platform/gl/GlUtil.h"
#include "platform/gl/Particles.h"
#include "platform/gl/SceneGather.h"
#include "platform/gl/StillLayer.h"

namespace ws {
class Log;
}

namespace ws::gl {

class ScenePass {
public:
    // The programs come first (see GlRenderer.cpp); 0 for one that could not be made.
    void MakePrograms(const ProgramSource& programs, Log& log);
    // The library gives the particles' quad; the scene's gives every other mesh. False without programs.
    bool Create(MeshLibrary& library, Log& log);
    void Destroy();
    // Draws into the framebuffer bound now, of W x H pixels, with the reference frame placed at `frame`.
    void Draw(const FrameScene& scene, const std::vector<ParticleSprite>& sprites, const ReferenceViewport& frame, int width,
              int height, Log& log);

    // Every mesh in the flat colour of its instance, depth-tested, over black: no light, shadow,
    // background or particles. Which piece covers which pixel, for measuring what a player sees.
    void DrawFlat(const FrameScene& scene, const ReferenceViewport& frame, int width, int height, Log& log);

    // Whether the last Draw copied the still part of the board from its layer and drew only what moves.
    bool drewOverStillLayer() const { return copiedStill_; }

private:
    struct GpuShape {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei count = 0;
    };
    // The mesh of a name, uploaded on first use; an unknown name is drawn as a cube.
    const GpuShape& Shape(const std::string& name, MeshLibrary& library, Log& log);
    void UploadInstances(const FrameScene& scene);
    // Which shapes a draw takes: the shadow's casters, the still part of the board, what moves, or all.
    enum class Part { Casters, Still, Moving, All };
    void DrawShapes(const FrameScene& scene, Log& log, Part part);
    // The lit pass's state and uniforms, into the framebuffer bound now (its depth cleared, if asked;
    // upside down for a still layer kept so).
    void BeginLit(const FrameScene& scene, const glm::mat4& viewProjection, const glm::mat4& lightViewProjection, bool clearDepth,
                  bool upsideDown);
    glm::mat4 LightViewProjection(const FrameScene& scene) const;
    // Everything the still layer's pixels depend on, into stillKey_ and stillNames_.
    void KeyStill(const FrameScene& scene, const TargetFormat& target, const glm::mat4& viewProjection,
                  const glm::mat4& lightViewProjection);
    void DrawShadowMap(const FrameScene& scene, const glm::mat4& lightViewProjection, Log& log);
    void DrawDebug(const FrameScene& scene, Log& log);
    void DrawBackground(const Camera* camera, bool upsideDown = false);
    void GatherBlobs(const FrameScene& scene);
    void DrawSprites(const std::vector<ParticleSprite>& sprites, const glm::mat4& view, const glm::mat4& viewProjection);
    void DrawSpriteRun(const std::vector<ParticleSprite>& sprites, Vec3 right, Vec3 up, float glow);

    GLuint lit_ = 0, sprite_ = 0;
    GLuint spriteVao_ = 0, quad_ = 0;
    GLuint instances_ = 0, spriteInstances_ = 0;
    std::size_t instanceBytes_ = 0, spriteBytes_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    std::map<std::string, GpuShape> shapes_;
    std::map<std::string, std::size_t> firstInstance_;
    std::size_t debugFirst_ = 0;
    std::vector<std::string> unknown_;  // names already reported
    // What the shadow map shows (the light, then every caster's model), and this frame's.
    std::vector<glm::mat4> drawnCasterKey_, casterKey_;
    bool shadowDrawn_ = false;
    std::vector<ParticleSprite> blobs_;  // this frame's shadow blobs
    std::vector<ParticleSprite> backdrop_;  // the background, one sprite over the frame
    // The still layer is drawn once its key has stayed the same for a frame, and copied in while it does.
    StillLayer still_;
    std::vector<float> stillKey_, shownStillKey_;
    std::string stillNames_, shownStillNames_;
    bool stillDrawn_ = false, copiedStill_ = false;
};

}  // namespace ws::gl
