// A hidden window with an OpenGL 3.3 core context, made once for the renderer's tests.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/Renderer.h"
#include "platform/Ui.h"
#include "support/Picture.h"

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

    // Runs `draw` with an OpenGL ES 3.0 context current (the phone and browser builds' API), then makes
    // the desktop context current again; false with `error` set when none can be made.
    template <class Fn>
    bool WithEsContext(Fn&& draw, std::string& error) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_Window* window = SDL_CreateWindow("warpslide es test", 0, 0, 414, 736, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext es = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!es) error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        if (es) draw();
        if (es) SDL_GL_DeleteContext(es);
        if (window) SDL_DestroyWindow(window);
        SDL_GL_MakeCurrent(window_, gl_);
        return es != nullptr;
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

}  // namespace ws::testing
