// The OpenGL renderer: OpenGL 3.3 core, or OpenGL ES 3.0 / WebGL 2 with the same calls.
#pragma once

#include <memory>
#include <string>

#include "platform/Renderer.h"

namespace ws {

struct GlRendererOptions {
    bool gles = false;  // the context is OpenGL ES 3.0: shaders compile as "#version 300 es"
    std::string fontFolder = "/usr/share/fonts/truetype/dejavu";  // DejaVuSans.ttf and DejaVuSans-Bold.ttf
    // Where the linked shader programs are kept between runs (empty: compiled at every start).
    std::string programFolder;
};

// Makes the renderer for the context current now; its GPU resources are made on the first draw and
// released when it is destroyed (with the same context current).
std::unique_ptr<Renderer> CreateGlRenderer(GlRendererOptions options = {});

}  // namespace ws
