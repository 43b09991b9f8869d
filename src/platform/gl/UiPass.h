// The interface over the board: images as rounded rectangles with soft shadows, the star, lock and
// frame marks, buttons pressed or not interactable, toggles on or off (a filled ring or an empty one), popups over a dimmed game, and text,
// all gathered into one vertex batch over one atlas texture, in the scene tree's order.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/Ui.h"
#include "platform/gl/Font.h"
#include "platform/gl/GlUtil.h"
#include "platform/gl/SceneGather.h"

namespace ws {
class Log;
}

namespace ws::gl {

// The lock mark on a button that is not interactable.
inline constexpr Color kLockMark{0.92f, 0.93f, 0.96f, 1.0f};

class UiPass {
public:
    void MakeProgram(const ProgramSource& programs, Log& log);
    bool Create(const std::string& fontFolder, Log& log);  // false without the program
    void Destroy();
    void Draw(const std::vector<UiItem>& items, const ReferenceViewport& frame, int width, int height);

private:
    struct Vertex {
        Vec2 position;  // pixels
        Vec2 uv;        // atlas coordinates for text; pixels from the shape's centre otherwise
        Color color;
        float mode, halfWidth, halfHeight, radius, feather;
    };
    enum Mode { kText = 0, kRoundRect = 1, kStar = 2, kRing = 3, kTriangle = 4 };
    void Shape(Mode mode, Vec2 centre, Vec2 half, float radius, float feather, Color color);
    void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, Mode mode, Vec2 half, float radius, float feather);
    void PaintImage(const UiItem& item, const ReferenceViewport& frame, int width, int height);
    void PaintText(const UiItem& item, const ReferenceViewport& frame);
    void PaintLock(Vec2 centre, float size);
    // A shape whose top faces `up` (a unit vector) on the screen.
    void TurnedShape(Mode mode, Vec2 centre, Vec2 half, float radius, float feather, Color color, Vec2 up);
    void PaintArrow(Vec2 centre, float size, Vec2 up, Color color);
    void PaintSwitchMark(Vec2 centre, float scale, bool on);
    void PaintFrame(Vec2 min, Vec2 max, float width, Color color);

    GLuint program_ = 0, vao_ = 0, buffer_ = 0, atlas_ = 0;
    std::size_t bufferBytes_ = 0;
    int atlasLayout_ = -1;
    std::size_t uploaded_ = 0;  // patches of the atlas the texture holds
    FontAtlas font_;
    std::vector<Vertex> vertices_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace ws::gl
