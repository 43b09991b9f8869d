// The part of a frame that stays still while units slide: the background, the floor, and the pieces
// and marks that do not move, drawn once into a framebuffer of the frame's size and copied into each
// later frame while nothing of it changes. On a software rasteriser the floor's many small triangles
// and the full-screen gradient are most of a frame; a copy of colour and depth costs a fraction.
// For the window the layer is kept upside down, in the window's byte order, and copied with its rows
// turned over: Mesa keeps a window's rows top-down, so that copy is a plain copy of memory there,
// where another copy would run a shader on every pixel.
#pragma once

#include <epoxy/gl.h>

namespace ws::gl {

// What a copy needs to match in the framebuffer it goes into.
struct TargetFormat {
    GLuint framebuffer = 0;
    int width = 0, height = 0;
    int samples = 0;
    int depthBits = 0, stencilBits = 0;
    bool floatDepth = false;
    bool operator==(const TargetFormat&) const = default;
};

// The format of the framebuffer bound for drawing now, of W x H pixels.
TargetFormat BoundTarget(int width, int height);

class StillLayer {
public:
    // Binds the layer's own framebuffer for drawing into, made (or made again) to match the target;
    // false when it cannot be made like it, and the frame is then drawn whole into the target.
    bool BindForDrawing(const TargetFormat& target);
    // Whether what is drawn into the layer must be drawn upside down (the copy turns it over).
    bool upsideDown() const { return upsideDown_; }
    // Copies the colour and depth drawn into the layer into the target, and binds the target. False
    // (and the layer is not used for that kind of target again) when the driver refused the copy.
    bool CopyInto(const TargetFormat& target);
    void Destroy();

private:
    // The colour is a renderbuffer, or for the window a texture in its byte order.
    bool MakeColour(const TargetFormat& target);

    GLuint framebuffer_ = 0, colour_ = 0, colourTexture_ = 0, depth_ = 0;
    TargetFormat made_{};
    bool upsideDown_ = false, copiedOnce_ = false;
    bool refusedSingle_ = false, refusedMultisampled_ = false;
};

}  // namespace ws::gl
