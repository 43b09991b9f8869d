// A hidden window with an OpenGL 3.3 core context, made once for the renderer's tests, and pictures
// written by the renderer read back to look at their pixels.
#pragma once

#include <SDL.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/Renderer.h"
#include "platform/Ui.h"

namespace ws::testing {

class GlTestContext {
public:
    // Null with `error` set when no GL context can be made here.
    static GlTestContext* Get(std::string& error) {
        // Kept for the whole run and never torn down: unloading the GL driver at exit would leave the
        // leak checker unable to trace the driver's own memory.
        static GlTestContext* context = new GlTestContext;
        error = context->error_;
        return context->gl_ ? context : nullptr;
    }

private:
    GlTestContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("SDL_Init: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("warpslide test", 0, 0, 414, 736, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) error_ = std::string("no GL 3.3 core context: ") + SDL_GetError();
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::string error_;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
};

// A PNG read back; points are in the reference frame (origin bottom-left), whatever its size.
class Picture {
public:
    explicit Picture(const std::string& path) {
        int channels = 0;
        if (unsigned char* data = stbi_load(path.c_str(), &width_, &height_, &channels, 3)) {
            pixels_.assign(data, data + static_cast<std::size_t>(width_) * height_ * 3);
            stbi_image_free(data);
        }
    }
    bool loaded() const { return !pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb At(Vec2 reference) const {
        const ReferenceViewport v = ReferenceViewport::Fit(width_, height_);
        const Vec2 p = v.ToPixels(reference);
        const int x = std::clamp(static_cast<int>(p.x), 0, width_ - 1);
        const int y = std::clamp(height_ - 1 - static_cast<int>(p.y), 0, height_ - 1);  // PNG rows run top-down
        const unsigned char* px = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        return {px[0], px[1], px[2]};
    }
    // How many sampled points of the rectangle pass the test.
    template <class Fn>
    int Count(Rect r, Fn&& test) const {
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 1.0f)
            for (float x = r.x; x < r.x + r.width; x += 1.0f) n += test(At({x, y})) ? 1 : 0;
        return n;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> pixels_;
};

}  // namespace ws::testing
