/*
 * Draws the 3D part of a frame: background, lit meshes with their shadow map, blobs and particles,
 * and debug spheres on top. Draw chooses how much to render: once the view and the still meshes
 * match the previous frame, these go into a separate layer, which later frames copy before drawing
 * only the movers over it. UploadInstances has to run before any mesh is drawn, because the draws
 * use the offsets it records. MakePrograms and then Create come before the first frame, and
 * Destroy needs the context current.
 */
#include "platform/gl/ScenePass.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/gl/GlUtil.h"

namespace ws::gl {

namespace {

constexpr int kShadowSize = 768;  // framed tightly on the still meshes: as sharp as 1024 on a square about them
// Toward the warm key light: above, to the left and in front of the board, so the faces turned to
// the player are lit and shadows fall away from them.
const Vec3 kToLight = glm::normalize(Vec3(-0.45f, 1.0f, -0.75f));

// Locations 3 to 6 are the model matrix's columns and 7 and 8 the two colours, in the order of
// MeshInstance. The material value blends between the colours: 0 takes the first, 1 the second.
// For the normal, a scale of 2 along an axis divides by 4 and multiplies by 2, leaving the wanted
// 1/2; the tiny floor in max() avoids dividing by zero on an axis scaled to nothing.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aMaterial;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor0;
layout(location = 8) in vec4 aColor1;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 turn = mat3(model);
    // For a model of a rotation and a scale, this is the inverse transpose applied to the normal.
    vec3 scale2 = vec3(dot(turn[0], turn[0]), dot(turn[1], turn[1]), dot(turn[2], turn[2]));
    vNormal = turn * (aNormal / max(scale2, vec3(1e-12)));
    vColor = mix(aColor0, aColor1, aMaterial);
    vWorld = world.xyz;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Lit() gives the share of key light that arrives: 0 on faces turned away, 1 beyond the map's far
// plane, otherwise the mean of two shadow lookups. The bias grows from 0.0008 on a face square to
// the light to nearly 0.0028 at a grazing one, where a texel spans more depth. The ambient light
// goes from the ground's colour to the sky's as the normal turns up. uUnlit leaves before all of
// this, so unlit drawing needs no light uniforms.
const char* kLitFragment = R"(
uniform sampler2DShadow uShadow;
uniform vec3 uToLight;
uniform vec3 uEye;
uniform float uShadowTexel;
uniform float uUnlit;  // the debug view's flat colours
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
layout(location = 0) out vec4 fragColor;
float Lit(float facing) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || facing <= 0.0) return facing > 0.0 ? 1.0 : 0.0;
    float bias = 0.0008 + 0.002 * (1.0 - facing);
    // Two filtered taps across a texel: each compares 2 x 2 texels.
    vec2 d = vec2(0.75, -0.25) * uShadowTexel;
    return 0.5 * (texture(uShadow, vec3(p.xy + d, p.z - bias)) + texture(uShadow, vec3(p.xy - d, p.z - bias)));
}
void main() {
    if (uUnlit > 0.5) {
        fragColor = vColor;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    float facing = dot(n, uToLight);
    float light = Lit(facing);
    vec3 sky = vec3(0.58, 0.64, 0.86);
    vec3 ground = vec3(0.36, 0.31, 0.36);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5) * 0.58;
    vec3 key = vec3(1.0, 0.92, 0.78) * max(facing, 0.0) * light * 0.78;
    vec3 halfway = normalize(uToLight + toEye);
    // Powers by multiplying: the software rasteriser's pow() is an exp2 of a log2, far dearer.
    float s1 = max(dot(n, halfway), 0.0), s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
    float specular = s32 * s16 * 0.22 * light;  // the 48th power
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge * 0.22;
    vec3 colour = vColor.rgb * (ambient + key) + vec3(specular) + rim * sky;
    fragColor = vec4(colour, vColor.a);
}
)";

// The quad's corners lie at -0.5 and 0.5, so vLocal runs from -1 to 1 across the sprite. The
// caller's right and up vectors lay the same quad flat on the floor, turn it to the camera or span
// the frame; w is the full width.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aCentreSize;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vLocal = aPosition.xy * 2.0;
    vColor = aColor;
    vec3 world = aCentreSize.xyz + (uRight * aPosition.x + uUp * aPosition.y) * aCentreSize.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The background's gradient is a sprite too, spanning the whole frame: one program fewer spares the
// driver's copies of it (about half a megabyte on Mesa).
const char* kSpriteFragment = R"(
in vec2 vLocal;
in vec4 vColor;
uniform float uGlow;  // 1: a particle's bright core; 0: a shadow blob, flat in its colour; -1: the background
uniform vec4 uTop;
uniform vec4 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uGlow < -0.5) {
        // From the bottom of the frame to its top the gradient runs the first half of the smooth step.
        fragColor = mix(uBottom, uTop, smoothstep(0.0, 1.0, vLocal.y * 0.25 + 0.25));
        return;
    }
    float d = length(vLocal);
    float a = (1.0 - smoothstep(0.35, 1.0, d)) * vColor.a;
    if (a <= 0.0) discard;
    fragColor = vec4(mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.4, d)) * 0.5 * uGlow), a);
}
)";

// The attribute pointers use fixed offsets, so a member added to either struct would shift what
// the shaders read. An instance is 16 + 4 + 4 = 24 floats, a sprite 3 + 1 + 4 = 8.
constexpr GLsizei kInstanceStride = sizeof(MeshInstance);
static_assert(sizeof(MeshInstance) == 24 * sizeof(float));
static_assert(sizeof(ParticleSprite) == 8 * sizeof(float));

// The camera frames the reference frame; the drawable around it shows more of the same view.
glm::mat4 ViewProjection(const Camera& camera, const ReferenceViewport& frame, int width, int height) {
    // Shrinks x and y about the centre after projection: a reference frame 1000 pixels wide in a
    // drawable of 2000 gets the factor 0.5 and fills the middle half. Width and height must not be
    // zero.
    const glm::mat4 fit = glm::scale(glm::mat4(1.0f), {kReferenceWidth * frame.scale / static_cast<float>(width),
                                                        kReferenceHeight * frame.scale / static_cast<float>(height), 1.0f});
    return fit * camera.Projection() * camera.View();
}

// glUniform calls write to the program in use, so `program` has to be current already; the name is
// only used to find the location. A uniform the driver has dropped gives location -1, which GL
// ignores.
void Uniform(GLuint program, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}
void Uniform(GLuint program, const char* name, Vec3 v) { glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z); }
void Uniform(GLuint program, const char* name, Color c) { glUniform4f(glGetUniformLocation(program, name), c.r, c.g, c.b, c.a); }

// Per-instance attributes 3..8 read from `offset` in the bound instance buffer.
void PointInstances(std::size_t offset) {
    // With i = 4, location 7 reads the first colour, 64 bytes into the instance. The offset picks
    // the first instance because a base instance is not part of OpenGL 3.3 or ES 3.0 draw calls.
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<const void*>(offset + i * 4 * sizeof(float)));
        // Divisor 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + i, 1);
    }
}

}  // namespace

// A program that fails is left as 0; Create, which comes after, reports that in its result.
void ScenePass::MakePrograms(const ProgramSource& programs, Log& log) {
    lit_ = MakeProgram(programs, kLitVertex, kLitFragment, log, "lit");
    sprite_ = MakeProgram(programs, kSpriteVertex, kSpriteFragment, log, "particle");
}

bool ScenePass::Create(MeshLibrary& library, Log& log) {
    glGenBuffers(1, &instances_);
    glGenBuffers(1, &spriteInstances_);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // 16 bits of depth are plenty across the board's depth range, and half the memory of 24 (kept in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader's sampler2DShadow needs the comparison switched on: a lookup then gives how far
    // the point passes the test, not the stored depth. LEQUAL passes a point no farther from the
    // light than the nearest caster.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth alone, so no colour buffer may be named for drawing or reading;
    // desktop GL can otherwise call it incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) log.Warning("Renderer: the shadow map framebuffer is not complete; the board is drawn without shadows");

    // The particle quad is the engine's own mesh.
    const GpuShape& quad = Shape("quad", library, log);
    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    // The sprites borrow the vertex and index buffers that shapes_ owns, so those must live as
    // long as this vertex array is drawn with.
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    // The vertex array remembers the index buffer bound while it is bound itself. The vertex
    // buffer is remembered by each glVertexAttribPointer call instead, so binding the instance
    // buffer next leaves attribute 0 alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indices);
    glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
    glEnableVertexAttribArray(3);
    // Position and size are read together as one vec4, and the colour follows 16 bytes on. Upload
    // may give the buffer new storage but keeps its name, so these pointers stay valid.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite), nullptr);
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite), reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    return lit_ && sprite_;
}

// Deleting the name 0 does nothing in GL, so programs that never linked need no test here.
void ScenePass::Destroy() {
    for (auto& [name, s] : shapes_) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vertices);
        glDeleteBuffers(1, &s.indices);
    }
    shapes_.clear();
    for (GLuint p : {lit_, sprite_}) glDeleteProgram(p);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &spriteInstances_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    still_.Destroy();
}

// A shape is uploaded on its first use and then served from the map. An unknown name is stored
// with the cube's data under that name, so its warning comes once and not every frame. The library
// has to hold "cube" for this.
const ScenePass::GpuShape& ScenePass::Shape(const std::string& name, MeshLibrary& library, Log& log) {
    if (auto it = shapes_.find(name); it != shapes_.end()) return it->second;
    const MeshData* found = library.Find(name);
    if (!found) {
        log.Warning("Renderer: no shape named \"" + name + "\"; it is drawn as a cube");
        found = library.Find("cube");
    }
    const MeshData& mesh = *found;
    GpuShape s;
    s.count = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &s.vao);
    glBindVertexArray(s.vao);
    glGenBuffers(1, &s.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, material)));
    glGenBuffers(1, &s.indices);
    // Bound while the vertex array is, so that it becomes part of it; the draws then pass a null
    // index pointer, meaning the start of this buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding cannot replace the one recorded in this vertex
    // array.
    glBindVertexArray(0);
    return shapes_.emplace(name, s).first->second;
}

// Puts the frame's instances into one buffer, shape after shape in the map's order, with the debug
// spheres at the end. With 3 instances of one shape and 2 of the next, the second starts at 3 and
// the spheres at 5.
void ScenePass::UploadInstances(const FrameScene& scene) {
    std::vector<MeshInstance> all;
    firstInstance_.clear();
    for (const auto& [name, list] : scene.meshes) {
        firstInstance_[name] = all.size();
        all.insert(all.end(), list.begin(), list.end());
    }
    debugFirst_ = all.size();
    for (const DebugSphere& d : scene.debug) {
        // The shape stands on its origin with a height of 1, so it is lowered by the radius before
        // scaling: centre height 1 and radius 0.5 give a sphere from 0.5 to 1.5.
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), d.center - Vec3(0, d.radius, 0)), Vec3(2.0f * d.radius));
        all.push_back({model, d.color, d.color});
    }
    Upload(GL_ARRAY_BUFFER, instances_, all.data(), all.size() * sizeof(MeshInstance), instanceBytes_);
}


constexpr Color kBlobColor{0.05f, 0.05f, 0.16f, 0.85f};  // a deep blue, never black

// The pieces go first and the floor last, under them, so that the depth test spares the shading of
// the floor hidden by pieces and of the slab hidden by tiles. The floor and the flat marks on it only
// receive shadows; leaving them out of the shadow map spares most of its pixels.
void ScenePass::DrawShapes(const FrameScene& scene, Log& log, Part part) {
    MeshLibrary& library = *scene.library;
    const auto draw = [&](const std::string& name, const std::vector<MeshInstance>& list) {
        const GpuShape& s = Shape(name, library, log);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        // Shapes share the instance buffer, so the attributes are pointed at this shape's part
        // before each draw. The offset is right only after UploadInstances has run for this same
        // scene.
        PointInstances(firstInstance_[name] * sizeof(MeshInstance));
        glDrawElementsInstanced(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
    };
    // The floor is refused in each case here because the second loop draws it. Still and Moving
    // together must cover what All draws, or a mesh would vanish once the still layer is in use.
    const auto taken = [part](MeshLayer layer) {
        switch (part) {
            case Part::Casters: return layer == MeshLayer::Piece;
            case Part::Still: return layer == MeshLayer::Piece || layer == MeshLayer::FlatMark;
            case Part::Moving: return layer == MeshLayer::Mover;
            case Part::All: return layer != MeshLayer::Floor;
        }
        return false;
    };
    for (const auto& [name, list] : scene.meshes)
        if (taken(library.Layer(name))) draw(name, list);
    if (part == Part::Still || part == Part::All)
        for (const auto& [name, list] : scene.meshes)
            if (library.Layer(name) == MeshLayer::Floor) draw(name, list);
    glBindVertexArray(0);
}

// The debug view's spheres show through the pieces: a taken cell's sphere sits inside its piece.
void ScenePass::DrawDebug(const FrameScene& scene, Log& log) {
    if (scene.debug.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glUseProgram(lit_);
    // Uniforms stay in the program between draws, so the flag is set back to 0 below; otherwise
    // later lit meshes would come out flat.
    glUniform1f(glGetUniformLocation(lit_, "uUnlit"), 1.0f);
    const GpuShape& s = Shape("sphere", *scene.library, log);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    PointInstances(debugFirst_ * sizeof(MeshInstance));
    glDrawElementsInstanced(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(scene.debug.size()));
    glBindVertexArray(0);
    glUniform1f(glGetUniformLocation(lit_, "uUnlit"), 0.0f);
    glEnable(GL_DEPTH_TEST);
}

// The map is kept while the light and every caster in it stay where they were.
void ScenePass::DrawShadowMap(const FrameScene& scene, const glm::mat4& lightViewProjection, Log& log) {
    // The key is the light's matrix followed by the casters' model matrices, compared exactly.
    // Colours are left out because they cannot change a depth map. A new input to the map has to
    // join the key, or an outdated map would stay in use.
    casterKey_.clear();
    casterKey_.push_back(lightViewProjection);
    for (const auto& [name, list] : scene.meshes)
        if (scene.library->Layer(name) == MeshLayer::Piece)
            for (const MeshInstance& m : list) casterKey_.push_back(m.model);
    if (shadowDrawn_ && casterKey_ == drawnCasterKey_) return;
    // Swapping keeps the storage of both vectors for later frames; the old key left in casterKey_
    // is cleared at the next call.
    std::swap(casterKey_, drawnCasterKey_);
    shadowDrawn_ = true;
    // The framebuffer and viewport stay on the map after this method, so Draw binds its target
    // again before drawing to it.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep faces, so that surfaces do not
    // shade themselves. The shader's bias comes on top of it.
    glPolygonOffset(1.5f, 3.0f);
    // The lit program draws the map too: with no colour to write the driver keeps only its depth, and
    // one program fewer spares the driver's copies of it (about half a megabyte on Mesa).
    glUseProgram(lit_);
    // The light's matrix takes the camera's place here, so BeginLit must set the camera's again
    // before meshes are drawn to the picture.
    Uniform(lit_, "uViewProjection", lightViewProjection);
    glUniform1f(glGetUniformLocation(lit_, "uUnlit"), 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);  // the map is the target here, never a source
    DrawShapes(scene, log, Part::Casters);
    glUniform1f(glGetUniformLocation(lit_, "uUnlit"), 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ScenePass::DrawBackground(const Camera* camera, bool upsideDown) {
    // Without a camera the gradient takes a default camera's colours.
    const Camera fallback;
    const Camera& c = camera ? *camera : fallback;
    glDisable(GL_DEPTH_TEST);
    // Turning the quad upside down also reverses its winding, so culling must be off for it to
    // show both ways.
    glDisable(GL_CULL_FACE);
    glUseProgram(sprite_);
    Uniform(sprite_, "uTop", c.backgroundTop);
    Uniform(sprite_, "uBottom", c.backgroundBottom);
    Uniform(sprite_, "uViewProjection", glm::mat4(1.0f));
    glBindVertexArray(spriteVao_);
    const ParticleSprite frame{Vec3(0.0f), 2.0f, Color{}};  // the quad spans -1 to 1: the whole frame
    backdrop_.assign(1, frame);
    // A glow of -1 selects the gradient in the sprite shader. The negative up vector puts the top
    // colour at the bottom edge, as an upside-down layer needs.
    DrawSpriteRun(backdrop_, Vec3(1, 0, 0), Vec3(0, upsideDown ? -1.0f : 1.0f, 0), -1.0f);
    glBindVertexArray(0);
}

// A blob lies on the floor under its piece, pushed away from the light by about half its shadow's length.
void ScenePass::GatherBlobs(const FrameScene& scene) {
    blobs_.clear();
    // Ground distance per unit of height, straight away from the light. The normalising cancels
    // out, leaving (0.45, 0.75); a mover of height 1 resting on the floor shifts its blob by 0.55
    // times that, about (0.25, 0.41).
    const Vec2 away = -Vec2(kToLight.x, kToLight.z) / kToLight.y;
    float floor = 0.0f;  // the top of the tiles
    if (auto tiles = scene.meshes.find("tile"); tiles != scene.meshes.end() && !tiles->second.empty()) {
        const glm::mat4& t = tiles->second.front().model;
        // The length of the second column is the tile's height, so its base plus that is its top:
        // -0.12 + 0.12 = 0 for cells of size 1 on a floor at height 0.
        floor = t[3].y + glm::length(Vec3(t[1]));
    }
    for (const auto& [name, list] : scene.meshes) {
        if (scene.library->Layer(name) != MeshLayer::Mover) continue;
        for (const MeshInstance& m : list) {
            const Vec3 base(m.model[3]);
            const float height = glm::length(Vec3(m.model[1]));
            // The lengths of the first and third columns are the mesh's scales in x and z whatever
            // its rotation; the larger one sizes the round blob.
            const float width = std::max(glm::length(Vec3(m.model[0])), glm::length(Vec3(m.model[2])));
            const float lift = std::max(0.0f, base.y - floor);  // a piece above the floor throws its blob further
            const Vec2 shift = away * (0.55f * height + lift);
            // Raised by a hundredth of a cell, so the blob does not flicker against the tile tops
            // at equal depth.
            blobs_.push_back({Vec3(base.x + shift.x, floor + 0.01f * scene.cellSize, base.z + shift.y), 1.5f * width, kBlobColor});
        }
    }
}

// Sprites blended over the scene without writing depth, their quads spanned by `right` and `up`.
void ScenePass::DrawSpriteRun(const std::vector<ParticleSprite>& sprites, Vec3 right, Vec3 up, float glow) {
    // The caller must have the sprite program and its vertex array bound and uViewProjection set.
    // An empty run returns before touching the buffer.
    if (sprites.empty()) return;
    Upload(GL_ARRAY_BUFFER, spriteInstances_, sprites.data(), sprites.size() * sizeof(ParticleSprite), spriteBytes_);
    Uniform(sprite_, "uRight", right);
    Uniform(sprite_, "uUp", up);
    glUniform1f(glGetUniformLocation(sprite_, "uGlow"), glow);
    // Six indices are the quad's two triangles; this count is fixed here and not taken from the
    // shape.
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(sprites.size()));
}

void ScenePass::DrawSprites(const std::vector<ParticleSprite>& sprites, const glm::mat4& view, const glm::mat4& viewProjection) {
    if (blobs_.empty() && sprites.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sprites are still tested against the depth already drawn, so pieces hide them, but they do
    // not hide one another. They blend in list order, without sorting.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sprite_);
    Uniform(sprite_, "uViewProjection", viewProjection);
    glBindVertexArray(spriteVao_);
    DrawSpriteRun(blobs_, Vec3(1, 0, 0), Vec3(0, 0, 1), 0.0f);  // flat on the floor, under the particles
    // The first two rows of the view matrix are the camera's right and up directions in world
    // space, since the inverse of a rotation is its transpose. GLM indexes by column first, hence
    // the changing first index.
    DrawSpriteRun(sprites, Vec3(view[0][0], view[1][0], view[2][0]), Vec3(view[0][1], view[1][1], view[2][1]), 1.0f);  // facing the camera
    glBindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would make the next frame's glClear of
    // depth do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void ScenePass::BeginLit(const FrameScene& scene, const glm::mat4& viewProjection, const glm::mat4& lightViewProjection, bool clearDepth,
                         bool upsideDown) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(upsideDown ? GL_CCW : GL_CW);  // the mirrored view turns the shapes' outward faces clockwise
    glCullFace(GL_BACK);
    // Cleared only when the picture starts from nothing. After a copy of the still layer the depth
    // is kept, so that still pieces can hide the movers.
    if (clearDepth) glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(lit_);
    // The flip multiplies from the left, after projection, so it mirrors the finished picture and
    // leaves the world positions used for light and shadow as they were.
    Uniform(lit_, "uViewProjection", upsideDown ? glm::scale(glm::mat4(1.0f), Vec3(1, -1, 1)) * viewProjection : viewProjection);
    Uniform(lit_, "uLightViewProjection", lightViewProjection);
    Uniform(lit_, "uToLight", kToLight);
    Uniform(lit_, "uEye", scene.camera->worldEye());
    glUniform1f(glGetUniformLocation(lit_, "uShadowTexel"), 1.0f / static_cast<float>(kShadowSize));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(glGetUniformLocation(lit_, "uShadow"), 0);
    glUniform1f(glGetUniformLocation(lit_, "uUnlit"), 0.0f);
}

// The shadow map frames what stays put, so that units sliding about do not move the light, and frames
// it tightly: the box of every still mesh's corners as the light sees them, a little wider, so that the
// map's texels go to the board rather than to the corners of a square around it.
glm::mat4 ScenePass::LightViewProjection(const FrameScene& scene) const {
    Vec3 low(1e30f), high(-1e30f);
    for (const auto& [name, list] : scene.meshes) {
        if (scene.library->Layer(name) == MeshLayer::Mover) continue;
        for (const MeshInstance& m : list) {
            low = glm::min(low, Vec3(m.model[3]));
            high = glm::max(high, Vec3(m.model[3]));
        }
    }
    // With no still mesh the starting extremes are untouched, so low is above high; the bounds of
    // all meshes are used instead.
    const bool onlyMovers = low.x > high.x;
    if (onlyMovers) low = scene.boundsMin, high = scene.boundsMax;
    const Vec3 centre = 0.5f * (low + high);
    // Half the diagonal of the origins' box, plus 1.5 cells because origins do not cover the
    // meshes' own extent. Origins spread 7 by 7 on a plane with cells of 1 give about 4.95 + 1.5 =
    // 6.45.
    const float reach = 0.5f * glm::length(high - low) + 1.5f * scene.cellSize;
    // The eye stands two reaches from the centre and the depth range is four reaches long, so the
    // centre lies halfway and there is room for casters on both sides.
    const glm::mat4 view = MirroredLookAt(centre + kToLight * 2.0f * reach, centre);
    if (onlyMovers) return glm::ortho(-reach, reach, -reach, reach, 0.0f, 4.0f * reach) * view;
    // The meshes' shapes lie in x and z from -0.5 to 0.5 and in y from 0 to 1 of their model space.
    Vec2 seenLow(1e30f), seenHigh(-1e30f);
    for (const auto& [name, list] : scene.meshes) {
        if (scene.library->Layer(name) == MeshLayer::Mover) continue;
        for (const MeshInstance& m : list) {
            const glm::mat4 toLight = view * m.model;
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of the number choose x, y and z: corner 5 is binary 101, the
                // point (0.5, 0, 0.5).
                const glm::vec4 p = toLight * glm::vec4(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 1.0f : 0.0f, corner & 4 ? 0.5f : -0.5f, 1.0f);
                seenLow = glm::min(seenLow, Vec2(p));
                seenHigh = glm::max(seenHigh, Vec2(p));
            }
        }
    }
    const float margin = 0.5f * scene.cellSize;
    // Half a cell of margin is added, but the frame never grows past the square of side 2 * reach
    // about the centre.
    seenLow = glm::max(seenLow - margin, Vec2(-reach));
    seenHigh = glm::min(seenHigh + margin, Vec2(reach));
    return glm::ortho(seenLow.x, seenHigh.x, seenLow.y, seenHigh.y, 0.0f, 4.0f * reach) * view;
}

// Writes what the still layer's picture depends on as one row of numbers and one text of names,
// which Draw compares with the previous frame's. Anything new that changes how still meshes or the
// background look must be added here, or an old layer would go on being shown. Movers are left
// out, so their motion does not spoil the layer.
void ScenePass::KeyStill(const FrameScene& scene, const TargetFormat& target, const glm::mat4& viewProjection,
                         const glm::mat4& lightViewProjection) {
    stillKey_.clear();
    stillNames_.clear();
    const auto add = [this](const float* v, std::size_t n) { stillKey_.insert(stillKey_.end(), v, v + n); };
    const float format[] = {static_cast<float>(target.framebuffer), static_cast<float>(target.width), static_cast<float>(target.height),
                            static_cast<float>(target.samples), static_cast<float>(target.depthBits),
                            static_cast<float>(target.stencilBits), target.floatDepth ? 1.0f : 0.0f};
    add(format, std::size(format));
    add(glm::value_ptr(viewProjection), 16);
    add(glm::value_ptr(lightViewProjection), 16);
    const Vec3 eye = scene.camera->worldEye();
    const Color top = scene.camera->backgroundTop, bottom = scene.camera->backgroundBottom;
    const float look[] = {eye.x, eye.y, eye.z, top.r, top.g, top.b, top.a, bottom.r, bottom.g, bottom.b, bottom.a};
    add(look, std::size(look));
    for (const auto& [name, list] : scene.meshes) {
        if (scene.library->Layer(name) == MeshLayer::Mover) continue;
        stillNames_ += name;
        // The separator keeps the names "ab", "c" apart from "a", "bc".
        stillNames_ += '\n';
        // The count marks where one shape's numbers end, so instances moving from one shape to
        // another cannot give an equal key.
        stillKey_.push_back(static_cast<float>(list.size()));
        for (const MeshInstance& m : list) {
            add(glm::value_ptr(m.model), 16);
            const float colours[] = {m.color0.r, m.color0.g, m.color0.b, m.color0.a, m.color1.r, m.color1.g, m.color1.b, m.color1.a};
            add(colours, std::size(colours));
        }
    }
}

void ScenePass::Draw(const FrameScene& scene, const std::vector<ParticleSprite>& sprites, const ReferenceViewport& frame, int width,
                     int height, Log& log) {
    // Taken first, because the shadow map and the still layer bind framebuffers of their own and
    // Draw has to find its way back.
    const TargetFormat target = BoundTarget(width, height);
    glViewport(0, 0, width, height);
    if (!scene.camera || !scene.library || scene.meshes.empty()) {
        DrawBackground(scene.camera);
        stillDrawn_ = copiedStill_ = false;
        // An empty key never equals a real one, which always holds the target's format, so the
        // next full frame counts as changed.
        shownStillKey_.clear();
        return;
    }

    const glm::mat4 view = scene.camera->View();
    const glm::mat4 viewProjection = ViewProjection(*scene.camera, frame, width, height);

    const glm::mat4 lightViewProjection = LightViewProjection(scene);

    // The still layer is kept only once it has stayed the same for a frame: while the camera or a
    // piece moves, every frame is drawn whole and nothing is copied.
    KeyStill(scene, target, viewProjection, lightViewProjection);
    // For an unchanged scene the first frame is drawn whole, the second fills the layer and copies
    // it, and from the third on it is only copied.
    const bool steady = stillKey_ == shownStillKey_ && stillNames_ == shownStillNames_;
    if (!steady) {
        std::swap(stillKey_, shownStillKey_);
        std::swap(stillNames_, shownStillNames_);
        stillDrawn_ = false;
    }

    // Comes before the shadow map, whose casters are drawn from the same instance buffer.
    UploadInstances(scene);
    // The shadow map relies on this state, as it does not pass through BeginLit.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    DrawShadowMap(scene, lightViewProjection, log);

    // When the layer cannot be bound, stillDrawn_ stays false: this frame is drawn whole and the
    // next steady one tries again.
    if (steady && !stillDrawn_ && still_.BindForDrawing(target)) {
        glViewport(0, 0, width, height);
        DrawBackground(scene.camera, still_.upsideDown());
        BeginLit(scene, viewProjection, lightViewProjection, true, still_.upsideDown());
        DrawShapes(scene, log, Part::Still);
        stillDrawn_ = true;
    }
    const bool copied = steady && stillDrawn_ && still_.CopyInto(target);
    // After a failed copy the layer is not relied on again; it is drawn anew in the next steady
    // frame.
    if (!copied) stillDrawn_ = false;
    copiedStill_ = copied;
    // Needed on both paths, since the shadow map or the layer may have left another framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, width, height);
    if (copied) {
        BeginLit(scene, viewProjection, lightViewProjection, false, false);
        DrawShapes(scene, log, Part::Moving);
    } else {
        DrawBackground(scene.camera);
        BeginLit(scene, viewProjection, lightViewProjection, true, false);
        DrawShapes(scene, log, Part::All);
    }
    // Blobs and particles blend with what is behind them, so they follow the meshes. The debug
    // spheres ignore depth and come last, so that nothing covers them.
    GatherBlobs(scene);
    DrawSprites(sprites, view, viewProjection);
    DrawDebug(scene, log);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // Counter-clockwise is GL's own default, restored for whatever is drawn after the scene.
    glFrontFace(GL_CCW);
}

// Draws the meshes in their plain colours on black, without shadows, sprites or the still layer,
// and leaves the keys of Draw untouched. The clear comes before the test for an empty scene, so
// that case still gives a black picture.
void ScenePass::DrawFlat(const FrameScene& scene, const ReferenceViewport& frame, int width, int height, Log& log) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene.camera || !scene.library || scene.meshes.empty()) return;
    UploadInstances(scene);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUseProgram(lit_);
    Uniform(lit_, "uViewProjection", ViewProjection(*scene.camera, frame, width, height));
    glUniform1f(glGetUniformLocation(lit_, "uUnlit"), 1.0f);
    DrawShapes(scene, log, Part::All);
    glUniform1f(glGetUniformLocation(lit_, "uUnlit"), 0.0f);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

}  // namespace ws::gl
