#include "platform/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include "platform/Engine.h"

namespace ws {

namespace {

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(GlRendererOptions options) : options_(std::move(options)) {}

    void Render(Engine& /*engine*/, int drawableWidth, int drawableHeight) override {
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0.12f, 0.14f, 0.32f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    bool WritePng(Engine& engine, const std::string& path, int /*width*/, int /*height*/) override {
        engine.log().Warning("Screenshot not written yet: " + path);
        return false;
    }

    void SetDebugGrid(bool on) override { debugGrid_ = on; }
    bool debugGrid() const override { return debugGrid_; }

private:
    GlRendererOptions options_;
    bool debugGrid_ = false;
};

}  // namespace

std::unique_ptr<Renderer> CreateGlRenderer(GlRendererOptions options) { return std::make_unique<GlRenderer>(std::move(options)); }

}  // namespace ws
