// The frame: gather the scene, advance the particles, draw the board, then the interface over it.
#include "platform/gl/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/FileWrite.h"
#include "platform/Log.h"
#include "platform/gl/GlUtil.h"
#include "platform/gl/Particles.h"
#include "platform/gl/ScenePass.h"
#include "platform/gl/SceneGather.h"
#include "platform/gl/UiPass.h"

namespace ws {

namespace {

// At this limit the RGBA pixels take 16384 x 16384 x 4 bytes, or 1 GiB.
constexpr int kMaxPictureSide = 16384;

// An offscreen target: multisampled when the context offers it, resolved into plain RGBA8 to read.
struct Offscreen {
    // Without multisampling drawFbo and readFbo are the same name and `colour` stays 0.
    GLuint drawFbo = 0, readFbo = 0, colour = 0, depth = 0, resolved = 0;
    // Leaves readFbo bound, so the caller must bind drawFbo before drawing. After a failure the
    // names made so far are still deleted by the destructor.
    bool Create(int width, int height) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        const GLsizei samples = std::min(4, maxSamples);
        glGenFramebuffers(1, &readFbo);
        glGenRenderbuffers(1, &resolved);
        glBindRenderbuffer(GL_RENDERBUFFER, resolved);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, readFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
        drawFbo = readFbo;
        if (samples > 1) {
            glGenFramebuffers(1, &drawFbo);
            glGenRenderbuffers(1, &colour);
            glBindRenderbuffer(GL_RENDERBUFFER, colour);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        }
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // Depth needs the same sample count as the colour buffer, or the framebuffer is
        // incomplete. It is attached to whichever framebuffer was bound last, which is the one
        // drawn into.
        if (samples > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, readFbo);
        return ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Multisampled pixels cannot be read with glReadPixels, so the blit averages them into the
    // plain buffer. It leaves readFbo bound for the read that follows.
    void Resolve(int width, int height) const {
        if (drawFbo == readFbo) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, readFbo);
    }
    ~Offscreen() {
        // When both names are the same framebuffer, it is deleted once, as readFbo.
        if (drawFbo != readFbo) glDeleteFramebuffers(1, &drawFbo);
        glDeleteFramebuffers(1, &readFbo);
        for (GLuint rb : {colour, depth, resolved})
            if (rb) glDeleteRenderbuffers(1, &rb);
    }
};

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(GlRendererOptions options) : options_(std::move(options)) { MakePrograms(); }
    ~GlRenderer() override {
        if (!created_) return;
        scene_.Destroy();
        ui_.Destroy();
    }

    // Also draws the screenshots: WritePng binds its own target and then calls this, so a picture
    // advances the particles and lastTime_ just as a frame on screen does.
    void Render(Engine& engine, int width, int height) override {
        if (width <= 0 || height <= 0 || !Ready(engine)) return;
        gl::GatherScene(engine, debugGrid_, frame_);
        const double now = engine.time();
        // Limits the particles' step to a tenth of a second: after a pause of 3 s they move on by
        // 0.1 s, and a clock that went back gives 0.
        const auto dt = static_cast<float>(std::clamp(now - lastTime_, 0.0, 0.1));
        lastTime_ = now;
        // Needs the effects and the cell size that GatherScene has just put into frame_.
        particles_.Update(frame_.effects, engine.meshes(), frame_.cellSize, dt, engine.log());

        const ReferenceViewport frame = ReferenceViewport::Fit(width, height);
        scene_.Draw(frame_, particles_.sprites(), frame, width, height, engine.log());
        ui_.Draw(frame_.ui, frame, width, height);
    }

    // Draws one frame offscreen, reads it back, encodes it as PNG in memory and writes it. Each
    // failure logs a warning and returns false.
    bool WritePng(Engine& engine, const std::string& path, int width, int height, PictureFile file) override {
        if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
            engine.log().Warning("Screenshot not written to " + path + ": " + std::to_string(width) + " x " + std::to_string(height) +
                                 " is not a picture size (1 to 16384 a side)");
            return false;
        }
        // Checked before any target is made, so a renderer that cannot start gives its own message
        // instead of a blank picture.
        if (!Ready(engine)) {
            engine.log().Warning("Screenshot not written to " + path + ": the renderer could not start");
            return false;
        }
        // The caller's framebuffer and viewport are saved here and put back whether or not the
        // target could be made.
        GLint previous = 0, viewport[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<unsigned char> pixels;
        {
            // Lives only in this block, so its buffers are deleted before the encoding starts. The
            // caller's framebuffer is bound again before that.
            Offscreen target;
            const bool ok = target.Create(width, height);
            if (ok) {
                glBindFramebuffer(GL_FRAMEBUFFER, target.drawFbo);
                Render(engine, width, height);
                target.Resolve(width, height);
                pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
                // Rows are packed without padding, which matches the stride of width * 4 given to
                // the encoder.
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            }
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            // Tested only after the bindings are restored, so the early return leaves the caller's
            // state as it was.
            if (!ok) {
                engine.log().Warning("Screenshot not written to " + path + ": no offscreen framebuffer of " + std::to_string(width) +
                                     " x " + std::to_string(height));
                return false;
            }
        }
        // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on.
        for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture is opaque whatever the blending left
        // This is a global setting of stb_image_write and stays on after the call.
        stbi_flip_vertically_on_write(1);  // GL rows run bottom-up
        // Encoded in memory, then written through the checked file writes.
        std::string png;
        // stb takes a plain function pointer, so the lambda captures nothing and the string
        // reaches it through the context argument.
        const auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); };
        if (!stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4)) {
            engine.log().Warning("Screenshot not written to " + path + ": the picture could not be encoded");
            return false;
        }
        std::string error;
        const bool written = file == PictureFile::NewOnly ? WriteNewFile(path, png, error) : ReplaceFile(path, png, error);
        if (!written) {
            engine.log().Warning("Screenshot not written to " + path + ": " + error);
            return false;
        }
        engine.log().Info("Screenshot written to " + path + " (" + std::to_string(width) + " x " + std::to_string(height) + ")");
        return true;
    }

    void SetDebugGrid(bool on) override { debugGrid_ = on; }
    bool debugGrid() const override { return debugGrid_; }

private:
    // The programs are made with the renderer, before the game loads anything large: compiling them
    // (a first start, with nothing kept) borrows several megabytes that are given back at once, so
    // they never stack on the scene's. Their messages wait for the engine's log.
    void MakePrograms() {
        // A temporary log stands in until there is an engine. Its lines are kept in startLines_,
        // and Ready writes them to the engine's log on the first draw.
        Log log;
        log.SetEchoToStderr(false);
        LogCapture capture(log);
        const gl::ProgramSource programs{.gles = options_.gles, .keptFolder = options_.programFolder};
        scene_.MakePrograms(programs, log);
        ui_.MakeProgram(programs, log);
        // Tells the driver that it may free the compiler's resources; a later compile would bring
        // them back.
        glReleaseShaderCompiler();
#ifdef __GLIBC__
        // Hands the heap memory freed by the compiling back to the system, which free alone may
        // not do.
        malloc_trim(0);
#endif
        startLines_ = capture.Take();
    }

    // The other GPU resources are made on the first draw, with the caller's context current.
    bool Ready(Engine& engine) {
        // The setup is tried once. After a failure each later call returns false at once, without
        // repeating the work or its messages.
        if (created_) return usable_;
        created_ = true;
        for (const LogLine& line : startLines_) engine.log().Write(line.level, line.text);
        startLines_ = {};
        const bool sceneOk = scene_.Create(engine.meshes(), engine.log());
        // Runs even if the scene failed, so the log shows the problems of both; `&&` on the calls
        // themselves would skip this one.
        const bool uiOk = ui_.Create(options_.fontFolder, engine.log());
        usable_ = sceneOk && uiOk;
        // glGetString returns null on an error, hence the fallback text below.
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        engine.log().Info(std::string("Renderer: ") + (version ? version : "unknown GL version") + (usable_ ? "" : ", not usable"));
        return usable_;
    }

    GlRendererOptions options_;
    std::vector<LogLine> startLines_;
    bool debugGrid_ = false;
    // created_ says that the first-draw setup has been tried, usable_ that it succeeded.
    bool created_ = false, usable_ = false;
    double lastTime_ = 0.0;
    gl::FrameScene frame_;
    gl::ParticleSystem particles_;
    gl::ScenePass scene_;
    gl::UiPass ui_;
};

}  // namespace

// The constructor compiles the programs, so a GL context must already be current when this is
// called.
std::unique_ptr<Renderer> CreateGlRenderer(GlRendererOptions options) { return std::make_unique<GlRenderer>(std::move(options)); }

}  // namespace ws
