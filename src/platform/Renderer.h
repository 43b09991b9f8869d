// The renderer seam: draws what the scene holds (meshes by name from the engine's MeshLibrary,
// particles, the interface, the camera's view) and captures it as a picture. It owns nothing of the
// game and knows no piece. A GL context must be current on every call.
#pragma once

#include <string>

namespace ws {

class Engine;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws the scene into the framebuffer bound now (0: the window) at the drawable size in pixels.
    virtual void Render(Engine& engine, int drawableWidth, int drawableHeight) = 0;
    // How a picture's file is made: in place of what the name holds (a script's named picture), or new
    // only, never over anything already there nor through a link (the numbered screenshots).
    enum class PictureFile { Replace, NewOnly };
    // Draws the scene offscreen at width x height pixels and writes it to a PNG file, whole and synced;
    // a failure is logged as a warning naming the file and returns false.
    virtual bool WritePng(Engine& engine, const std::string& path, int width, int height, PictureFile file = PictureFile::Replace) = 0;

    // The debug view: what the scene's debug drawers hand over (the board's cells as spheres, white
    // when free, red when taken).
    virtual void SetDebugGrid(bool on) = 0;
    virtual bool debugGrid() const = 0;
};

}  // namespace ws
