/*
 * Turns the gathered interface items into one list of triangles and draws it in a single call,
 * shapes and text sharing one shader and one vertex layout. Draw walks the items in order, and
 * PaintImage and PaintText append their quads to vertices_, so later items blend over earlier
 * ones. A shape's quad carries its mode and sizes for the fragment shader to compute coverage
 * from, while a glyph's quad points into the atlas. Painting text can change that atlas, so its
 * texture is brought up to date after painting and before drawing. MakeProgram has to run before
 * Create, whose result depends on it.
 */
#include "platform/gl/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string_view>
#include <tuple>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/gl/GlUtil.h"

namespace ws::gl {

namespace {

// Positions arrive in pixels with y upwards: on a target 400 wide, x = 100 becomes 100 / 400 * 2 -
// 1 = -0.5 in clip space. The attribute locations must agree with those set in Create.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aFeather;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out float vFeather;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vFeather = aFeather;
    gl_Position = vec4(aPosition / uSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// RoundRect, Star and Triangle return a distance in pixels, negative inside, and smoothstep fades
// it over the feather to each side, so a point exactly on the edge gets half coverage. vShape
// holds mode, half width, half height and radius. A ring reads the radius as its middle line and
// the half width as half its thickness. The mode is a float by the time it gets here, hence the
// comparisons against halves; the numbers must match the Mode enum.
const char* kFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in float vFeather;
layout(location = 0) out vec4 fragColor;
float RoundRect(vec2 p, vec2 extent, float r) {
    vec2 q = abs(p) - extent + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Star(vec2 p, float r) {
    // Five points; p is turned into the first sector and measured against one spike's edge.
    const float k = 0.6283185;  // pi / 5
    float a = atan(p.x, p.y);
    float sector = mod(a + k, 2.0 * k) - k;
    vec2 q = length(p) * vec2(abs(sin(sector)), cos(sector));
    vec2 tip = vec2(0.0, r);
    vec2 valley = 0.45 * r * vec2(sin(k), cos(k));
    vec2 e = valley - tip;
    vec2 w = q - tip;
    float side = e.x * w.y - e.y * w.x;
    vec2 b = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    return length(b) * sign(side);
}
float Triangle(vec2 p, vec2 q) {
    // Isosceles, its tip at the origin and its base at y = q.y, q.x to each side.
    p.x = abs(p.x);
    vec2 a = p - q * clamp(dot(p, q) / dot(q, q), 0.0, 1.0);
    vec2 b = p - q * vec2(clamp(p.x / q.x, 0.0, 1.0), 1.0);
    float s = -sign(q.y);
    vec2 d = min(vec2(dot(a, a), s * (p.x * q.y - p.y * q.x)), vec2(dot(b, b), s * (p.y - q.y)));
    return -sqrt(d.x) * sign(d.y);
}
void main() {
    float mode = vShape.x;
    float coverage;
    if (mode < 0.5) {
        coverage = texture(uAtlas, vUv).r;
    } else {
        float d;
        if (mode < 1.5) d = RoundRect(vUv, vShape.yz, vShape.w);
        else if (mode < 2.5) d = Star(vUv, min(vShape.y, vShape.z));
        else if (mode < 3.5) d = abs(length(vUv) - vShape.w) - vShape.y;
        else d = Triangle(vec2(vUv.x, vShape.z - vUv.y), vec2(vShape.y, 2.0 * vShape.z));  // pointing up
        coverage = 1.0 - smoothstep(-vFeather, vFeather, d);
    }
    if (coverage <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Alpha is left alone, so darkening a colour does not make it see-through.
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Alpha is mixed too; callers that want to keep it give both colours the same alpha.
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }

// Looks at the object and its direct parent only; a label nested deeper gets null and is not faded
// with its button.
const Button* ButtonOf(const GameObject& o) {
    if (const auto* b = o.GetComponent<Button>()) return b;
    return o.parent() ? o.parent()->GetComponent<Button>() : nullptr;  // a button's label
}

// Splits on any whitespace, so runs of spaces collapse and a newline in the text does not force a
// new line. Text of blanks alone gives no words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

// The gl:: is needed: inside the class the bare name would find this member, not the free
// function.
void UiPass::MakeProgram(const ProgramSource& programs, Log& log) { program_ = gl::MakeProgram(programs, kVertex, kFragment, log, "interface"); }

// Needs a current GL context. A font that fails to load does not change the result: PaintText then
// skips text while shapes still draw. The texture gets no storage here; Draw allocates it when the
// font's layout number differs from atlasLayout_.
bool UiPass::Create(const std::string& fontFolder, Log& log) {
    font_.Load(fontFolder, log);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    // Four floats are read starting at mode, so mode, halfWidth, halfHeight and radius must stay
    // adjacent and in this order in Vertex.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, mode)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, feather)));
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return program_ != 0;
}

// GL ignores the name 0 in these calls, so members that were never created do no harm. The context
// must still be current.
void UiPass::Destroy() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &buffer_);
    glDeleteTextures(1, &atlas_);
}

// Colour, mode and sizes are the same at all four corners, so interpolation leaves them constant;
// only the position and uv vary across the quad.
void UiPass::Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, Mode mode, Vec2 half, float radius, float feather) {
    const auto m = static_cast<float>(mode);
    const Vertex corners[4] = {
        {{min.x, min.y}, {uvMin.x, uvMin.y}, color, m, half.x, half.y, radius, feather},
        {{max.x, min.y}, {uvMax.x, uvMin.y}, color, m, half.x, half.y, radius, feather},
        {{max.x, max.y}, {uvMax.x, uvMax.y}, color, m, half.x, half.y, radius, feather},
        {{min.x, max.y}, {uvMin.x, uvMax.y}, color, m, half.x, half.y, radius, feather},
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2. There is no index buffer, so
    // each quad costs six vertices.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
}

// A shape drawn by its distance field: the quad reaches past the shape by the feather.
void UiPass::Shape(Mode mode, Vec2 centre, Vec2 half, float radius, float feather, Color color) {
    // For a ring with half 1, radius 8 and feather 0.8 the reach is 1 + 1.8 + 8 = 10.8, while its
    // fade ends at 9.8. A smaller quad would cut the soft edge off. The same reach serves as uv,
    // which gives the shader pixels from the centre.
    const Vec2 reach = half + Vec2(feather + 1.0f) + (mode == kRing ? Vec2(radius) : Vec2(0.0f));
    Quad(centre - reach, centre + reach, -reach, reach, color, mode, half, radius, feather);
}

void UiPass::PaintLock(Vec2 centre, float size) {
    // Light on the greyed button: the mark reads at better than 3 : 1 against it.
    Shape(kRing, centre + Vec2(0, size * 0.18f), Vec2(size * 0.07f), size * 0.2f, 0.8f, kLockMark);  // the shackle
    // The body hides the lower part of the ring, leaving an arch: at size 18 the body's top is
    // 2.16 above the centre and the ring's lowest point 1.62 below it.
    Shape(kRoundRect, centre - Vec2(0, size * 0.12f), {size * 0.32f, size * 0.24f}, size * 0.06f, 0.8f, kLockMark);
}

// A switch shows its state by shape as well as colour: a ring at its left, filled while it is on.
void UiPass::PaintSwitchMark(Vec2 centre, float scale, bool on) {
    const Color mark{0.96f, 0.97f, 1.0f, 1.0f};
    Shape(kRing, centre, Vec2(1.0f * scale), 8.0f * scale, 0.8f, mark);
    // Radius equal to half the side makes the square a disc. It ends at 5 units and the ring
    // begins at 7, so a gap stays between them.
    if (on) Shape(kRoundRect, centre, Vec2(5.0f * scale), 5.0f * scale, 0.8f, mark);
}

// A frame around the rectangle: four bars, so that whatever it surrounds still shows through.
void UiPass::PaintFrame(Vec2 min, Vec2 max, float width, Color color) {
    const float h = width * 0.5f;
    const Vec2 centre = 0.5f * (min + max), half = 0.5f * (max - min);
    Shape(kRoundRect, {centre.x, max.y - h}, {half.x, h}, h, 0.8f, color);
    Shape(kRoundRect, {centre.x, min.y + h}, {half.x, h}, h, 0.8f, color);
    // The side bars stop where the top and bottom bars begin; overlapping corners would blend a
    // translucent colour twice.
    Shape(kRoundRect, {min.x + h, centre.y}, {h, half.y - width}, 0.0f, 0.8f, color);
    Shape(kRoundRect, {max.x - h, centre.y}, {h, half.y - width}, 0.0f, 0.8f, color);
}

// The quad stays upright and the uv coordinates are turned instead: each corner's offset is
// projected onto the shape's own right and up. With up = (-1, 0), right is (0, 1), and the screen
// corner (-r, r) becomes (r, r), the shape's top right. The square is sized from the longer half
// side, which holds the shape at quarter turns.
void UiPass::TurnedShape(Mode mode, Vec2 centre, Vec2 half, float radius, float feather, Color color, Vec2 up) {
    const float r = std::max(half.x, half.y) + feather + 1.0f;
    const Vec2 right{up.y, -up.x};
    const auto m = static_cast<float>(mode);
    const auto corner = [&](Vec2 o) {
        return Vertex{{centre.x + o.x, centre.y + o.y}, {glm::dot(o, right), glm::dot(o, up)}, color, m, half.x, half.y, radius, feather};
    };
    const Vertex corners[4] = {corner({-r, -r}), corner({r, -r}), corner({r, r}), corner({-r, r})};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
}

// A hint's arrow: a broad head on a short shaft, with a soft shadow so it reads over any board.
void UiPass::PaintArrow(Vec2 centre, float size, Vec2 up, Color color) {
    // At size 100, h is 50: the head runs from 0 to 50 along up and the shaft from -50 to 5, so
    // they overlap by 5 and leave no seam.
    const float h = size * 0.5f;
    const Vec2 shadow{0.0f, -0.04f * size};
    // The shadow goes first to lie beneath, and its offset is down the screen whichever way the
    // arrow points.
    for (const auto& [offset, c, feather] : {std::tuple{shadow, Color{0, 0, 0, 0.3f * color.a}, 0.05f * size},
                                             std::tuple{Vec2(0.0f), color, 0.8f}}) {
        TurnedShape(kTriangle, centre + offset + up * (0.5f * h), {0.62f * h, 0.5f * h}, 0.0f, feather, c, up);
        TurnedShape(kRoundRect, centre + offset - up * (0.45f * h), {0.22f * h, 0.55f * h}, 0.1f * h, feather, c, up);
    }
}

void UiPass::PaintImage(const UiItem& item, const ReferenceViewport& frame, int width, int height) {
    const Image& image = *item.image;
    // Drawn before the alpha test below, so a fully transparent image still dims the screen. The
    // outermost pixel centres lie 0.5 inside the edge, which with this feather gives them full
    // coverage.
    if (image.backdrop.a > 0.0f) {
        const Vec2 size{static_cast<float>(width), static_cast<float>(height)};
        Shape(kRoundRect, size * 0.5f, size * 0.5f, 0.0f, 0.5f, image.backdrop);
    }
    Rect r = image.rect;
    Color color = image.color;
    bool locked = false;
    if (const auto* b = item.object->GetComponent<Button>()) {
        if (!b->interactable) {
            // The weights add up to 1, so the grey keeps the colour's brightness before it is
            // darkened. Orange (1, 0.5, 0) has grey 0.595 and ends near (0.47, 0.40, 0.33).
            const float grey = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
            color = Mix(color, Color{grey, grey, grey, color.a}, 0.8f);
            color = Scaled(color, 0.7f);
            locked = true;
        } else if (b->pressed) {
            // Shrinks about the centre: a width of 200 at x = 100 becomes 190 at x = 105. A button
            // that is not interactable never gets here, even if pressed is set.
            r = {r.x + r.width * 0.025f, r.y + r.height * 0.025f, r.width * 0.95f, r.height * 0.95f};
            color = Scaled(color, 0.8f);
        }
    }
    if (const auto* t = item.object->GetComponent<Toggle>(); t && !t->isOn()) color = Mix(color, Color{0.2f, 0.23f, 0.3f, color.a}, 0.7f);
    // The limit is about one step of an 8-bit channel, so nothing visible is lost.
    if (color.a <= 0.004f) return;

    const Vec2 min = frame.ToPixels({r.x, r.y}), max = frame.ToPixels({r.x + r.width, r.y + r.height});
    const Vec2 centre = 0.5f * (min + max), half = 0.5f * (max - min);
    const float s = frame.scale;
    // The named sprites return early, so the small lock and the switch mark below appear only on
    // plain rectangles.
    if (image.sprite == "star") {
        Shape(kStar, centre - Vec2(0, 1.5f * s), half, 0.0f, 2.0f * s, Color{0, 0, 0, 0.25f * color.a});
        Shape(kStar, centre, half, 0.0f, 0.8f, color);
        return;
    }
    // The mark has its own fixed colour; the image's colour matters here only through the alpha
    // test above.
    if (image.sprite == "lock") {
        PaintLock(centre, std::min(half.x, half.y) * 2.0f);
        return;
    }
    if (image.sprite.starts_with("arrow-")) {
        const std::string_view way = std::string_view(image.sprite).substr(6);
        // Anything other than down, left or right points up.
        const Vec2 up = way == "down" ? Vec2(0, -1) : way == "left" ? Vec2(-1, 0) : way == "right" ? Vec2(1, 0) : Vec2(0, 1);
        PaintArrow(centre, std::min(half.x, half.y) * 2.0f, up, color);
        return;
    }
    if (image.sprite == "frame") {
        PaintFrame(min, max, 3.0f * s, color);
        return;
    }
    const bool fullFrame = r.width >= kReferenceWidth && r.height >= kReferenceHeight;
    // A radius above half the shorter side would break the distance formula, so a 40 by 20 pixel
    // box asking for 30 gets 10 and becomes a pill. An image covering the reference screen has
    // square corners and no shadow.
    const float radius = fullFrame ? 0.0f : std::min(image.cornerRadius * s, std::min(half.x, half.y));
    if (!fullFrame) Shape(kRoundRect, centre - Vec2(0, 3.0f * s), half, radius, 5.0f * s, Color{0, 0, 0, 0.28f * color.a});
    Shape(kRoundRect, centre, half, radius, 0.8f, color);
    if (locked) PaintLock(frame.ToPixels({r.x + 12.0f, r.y + r.height - 12.0f}), 18.0f * s);
    // Placed from r, not image.rect, so the mark moves with a pressed button.
    if (const auto* t = item.object->GetComponent<Toggle>()) PaintSwitchMark(frame.ToPixels({r.x + 22.0f, r.y + r.height * 0.5f}), s, t->isOn());
}

void UiPass::PaintText(const UiItem& item, const ReferenceViewport& frame) {
    const Text& t = *item.text;
    if (t.text.empty() || !font_.loaded()) return;
    Color color = t.color;
    if (const Button* b = ButtonOf(*item.object); b && !b->interactable) color.a *= 0.6f;
    // Whole pixel sizes, at least 4: a size of 20 at scale 1.33 gives 26.6 and is set at 27.
    const int pixels = std::max(4, static_cast<int>(std::lround(t.fontSize * frame.scale)));
    const Vec2 min = frame.ToPixels({t.rect.x, t.rect.y}), max = frame.ToPixels({t.rect.x + t.rect.width, t.rect.y + t.rect.height});
    const float room = std::max(max.x - min.x, 1.0f);

    // Words wrap onto further lines where the rectangle is too narrow.
    std::vector<std::string> lines;
    // Greedy filling: a word joins the last line if the result still fits. Words are never split,
    // so one wider than the room gets a line of its own and sticks out.
    for (const std::string& word : Words(t.text)) {
        if (!lines.empty() && font_.Measure(t.bold, pixels, lines.back() + " " + word) <= room)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    const auto [ascent, descent] = font_.Extent(t.bold, pixels);
    const float lineHeight = (ascent + descent) * 1.1f;
    const float block = lineHeight * static_cast<float>(lines.size());
    // The block is centred on the rectangle and top moves down line by line. With ascent 15,
    // descent 5, two lines and a middle at 100, the line height is 22, top starts at 122 and the
    // first baseline is 122 - 15 - 1.1 = 105.9. Too many lines spill equally above and below.
    float top = 0.5f * (min.y + max.y) + 0.5f * block;
    glyphs_.clear();
    for (const std::string& line : lines) {
        const float w = font_.Measure(t.bold, pixels, line);
        const float x = t.alignment == TextAlign::Left ? min.x : t.alignment == TextAlign::Right ? max.x - w : 0.5f * (min.x + max.x - w);
        font_.Layout(t.bold, pixels, line, {x, top - ascent - 0.05f * lineHeight}, glyphs_);
        top -= lineHeight;
    }
    for (const GlyphQuad& g : glyphs_) Quad(g.min, g.max, g.uvMin, g.uvMax, color, kText, {}, 0.0f, 0.0f);
}

void UiPass::Draw(const std::vector<UiItem>& items, const ReferenceViewport& frame, int width, int height) {
    const auto paint = [&] {
        vertices_.clear();
        for (const UiItem& item : items) {
            if (item.image) PaintImage(item, frame, width, height);
            if (item.text) PaintText(item, frame);
        }
    };
    // A changed layout number means that glyph coordinates already in vertices_ may be out of
    // date, which is why paint clears the list before it starts over.
    const int layout = font_.layout();
    paint();
    if (font_.layout() != layout) paint();  // the atlas grew under this frame's text: lay it out again
    // Patches not yet uploaded wait for a later frame, since uploaded_ has not moved.
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Rows are one byte per pixel and may have any width; the default alignment of 4 would skew
    // those not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto& patches = font_.patches();
    if (font_.layout() != atlasLayout_) {
        atlasLayout_ = font_.layout();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kWidth, font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        // No stray texels, cleared a band at a time rather than from a copy of the whole atlas.
        constexpr int kBand = 64;
        const std::vector<unsigned char> clear(static_cast<std::size_t>(FontAtlas::kWidth) * kBand, 0);
        // The last band is cut to what remains: a height of 150 is cleared as 64, 64 and 22 rows.
        for (int y = 0; y < font_.height(); y += kBand)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, FontAtlas::kWidth, std::min(kBand, font_.height() - y), GL_RED, GL_UNSIGNED_BYTE, clear.data());
        // The new storage holds no glyphs, so the patches are sent again from the first.
        uploaded_ = 0;
    }
    for (; uploaded_ < patches.size(); ++uploaded_) {  // only the sizes baked since the last frame
        const FontAtlas::Patch& p = patches[uploaded_];
        const std::vector<unsigned char> pixels = font_.TakePixels(uploaded_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.width, p.rows, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    }
    Upload(GL_ARRAY_BUFFER, buffer_, vertices_.data(), vertices_.size() * sizeof(Vertex), bufferBytes_);
    glViewport(0, 0, width, height);
    // Order alone decides what covers what. Depth testing is still off when Draw returns; a later
    // pass that needs it must enable it.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5
    // + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uSize"), static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace ws::gl
