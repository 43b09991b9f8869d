/*
 * Bakes a font's glyphs once per weight and size, packs each bake into a shared atlas and turns
 * text into textured quads. Measure, Extent and Layout all reach their metrics through Bake, which
 * bakes on first use and afterwards answers from a map. Each bake also leaves a patch of pixels to
 * be collected with TakePixels. The font files stay mapped after Load, because every later bake,
 * including a repeated one, reads them again.
 */
#include "platform/gl/Font.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"

namespace ws::gl {

namespace {
// Codes 32 to 255. The count must match the size of Baked::chars, which the bake fills.
constexpr int kFirst = 32, kCount = 224;

// Text is UTF-8: the glyph of each letter, letters beyond Latin-1 as '?'.
template <class Fn>
void EachGlyph(std::string_view text, Fn&& fn) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        int code = c;
        if (c >= 0x80) {
            std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            // Only two-byte sequences are decoded: C2 B7, the middle dot, gives (2 << 6) | 0x37 =
            // 183, hence index 151. Longer ones, stray continuation bytes and a lead byte at the
            // very end become '?'.
            code = extra == 1 && i + 1 < text.size() ? ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F) : '?';
            // Skips the continuation bytes, so one letter gives one glyph; the minimum keeps a
            // cut-off sequence from running past the text.
            i += std::min(extra, text.size() - 1 - i);
        }
        const int index = code - kFirst;
        fn(static_cast<std::size_t>(index >= 0 && index < kCount ? index : '?' - kFirst));
    }
}
}  // namespace

bool FontAtlas::MappedFile::Open(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            data_ = static_cast<unsigned char*>(mapped);
            size_ = static_cast<std::size_t>(info.st_size);
        }
    }
    ::close(fd);
    // The mapping outlives the closed descriptor. The size is set only once mmap has succeeded, so
    // an empty or unmappable file gives false.
    return size_ > 0;
}

// The mapping is read-only and backed by the file, so dropped pages are read back on the next
// access and data() stays valid.
void FontAtlas::MappedFile::LetPagesGo() const {
#ifdef MADV_DONTNEED
    if (data_) ::madvise(data_, size_, MADV_DONTNEED);
#endif
}

void FontAtlas::MappedFile::Close() {
    if (data_) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

bool FontAtlas::Load(const std::string& folder, Log& log) {
    const char* names[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/" + names[i];
        // The font info keeps a pointer into the mapped bytes, so the file must stay open as long
        // as the info is used.
        if (!files_[i].Open(path) || !stbtt_InitFont(&info_[i], files_[i].data(), stbtt_GetFontOffsetForIndex(files_[i].data(), 0))) {
            log.Error("Renderer: cannot read the font " + path + " (install fonts-dejavu-core); text is not drawn");
            return loaded_ = false;
        }
        files_[i].LetPagesGo();
    }
    return loaded_ = true;
}

// The reference points into the map and holds until a full atlas clears it, which a later call may
// do; use it before baking another size.
const FontAtlas::Baked& FontAtlas::Bake(bool bold, int pixels) {
    if (auto it = baked_.find({bold, pixels}); it != baked_.end()) return it->second;
    const int width = pixels > 48 ? 1024 : 512;  // room for the Latin-1 letters too; larger sizes take more rows
    std::vector<unsigned char> scratch;
    Baked b;
    int rows = 0, bakeHeight = 0;
    // stb returns the number of rows used when every glyph fits, and zero or less otherwise. The
    // height doubles until they fit: size 20 tries 40, 80, 160 and so on.
    for (int height = pixels * 2; height <= kMaxHeight; height *= 2) {
        scratch.assign(static_cast<std::size_t>(width) * height, 0);
        rows = stbtt_BakeFontBitmap(files_[bold].data(), 0, static_cast<float>(pixels), scratch.data(), width, height, kFirst, kCount,
                                    b.chars.data());
        bakeHeight = height;
        if (rows > 0) break;
    }
    rows = std::max(rows, 1);
    // Columns of the narrowest bake's width: a bake goes where the columns it spans are lowest, so
    // short sizes stack beside a tall one instead of under it.
    const int span = width / kColumn;
    // Finds the lowest resting place, the leftmost on a tie. With columns filled to 300 and 120, a
    // 512-wide bake goes to column 1 at row 120, while a 1024-wide one spans both and starts at
    // row 300.
    const auto place = [&] {
        int best = 0, bestY = kMaxHeight + 1;
        for (int c = 0; c + span <= kColumns; ++c) {
            const int y = *std::max_element(columns_.begin() + c, columns_.begin() + c + span);
            if (y < bestY) best = c, bestY = y;
        }
        return std::pair{best, bestY};
    };
    auto [column, y] = place();
    if (y + rows > height_) {
        // Raised once for either outcome below, growth or a fresh start, since both make the
        // existing texture out of date.
        ++layout_;
        while (y + rows > height_ && height_ < kMaxHeight) height_ *= 2;
    }
    if (y + rows > height_) {  // full at its tallest: start again; every size is baked anew when next used
        baked_.clear();
        patches_.clear();
        columns_.fill(0);
        // The earlier place was found among the old columns; with these emptied, the bake goes to
        // the top left.
        std::tie(column, y) = place();
    }
    b.x = column * kColumn;
    b.y = y;
    std::fill(columns_.begin() + column, columns_.begin() + column + span, y + rows);
    // The width is also the row stride, so cutting the tail drops only unused rows.
    scratch.resize(static_cast<std::size_t>(width) * rows);
    patches_.push_back({b.x, b.y, width, rows, bold, pixels, bakeHeight, std::move(scratch)});
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_[bold], &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info_[bold], static_cast<float>(pixels));
    b.ascent = static_cast<float>(ascent) * scale;
    // stb gives the descent as negative below the baseline; the sign is turned to make a positive
    // depth.
    b.descent = -static_cast<float>(descent) * scale;
    files_[bold].LetPagesGo();  // a bake reads most of the font: about 0.7 MB for both, until the next size
    return baked_.emplace(std::make_pair(bold, pixels), b).first->second;
}

std::vector<unsigned char> FontAtlas::TakePixels(std::size_t i) {
    Patch& p = patches_.at(i);
    std::vector<unsigned char> out = std::move(p.pixels);
    // A moved-from vector has no promised contents; emptying it makes the test below reliable on
    // the next call.
    p.pixels = {};
    if (!out.empty()) return out;
    // The same bake as the first time, so the same rows.
    out.assign(static_cast<std::size_t>(p.width) * p.bakeHeight, 0);
    // These metrics are discarded: the ones Bake stored still describe the same glyph positions.
    std::array<stbtt_bakedchar, kCount> chars{};
    stbtt_BakeFontBitmap(files_[p.bold].data(), 0, static_cast<float>(p.size), out.data(), p.width, p.bakeHeight, kFirst, kCount, chars.data());
    files_[p.bold].LetPagesGo();
    out.resize(static_cast<std::size_t>(p.width) * p.rows);
    return out;
}

float FontAtlas::Measure(bool bold, int pixels, std::string_view text) {
    if (!loaded_) return 0.0f;
    const Baked& b = Bake(bold, pixels);
    float width = 0.0f;
    EachGlyph(text, [&](std::size_t i) { width += b.chars[i].xadvance; });
    return width;
}

std::pair<float, float> FontAtlas::Extent(bool bold, int pixels) {
    if (!loaded_) return {0.0f, 0.0f};
    const Baked& b = Bake(bold, pixels);
    return {b.ascent, b.descent};
}

void FontAtlas::Layout(bool bold, int pixels, std::string_view text, Vec2 pen, std::vector<GlyphQuad>& out) {
    if (!loaded_) return;
    const Baked& b = Bake(bold, pixels);
    // Read after Bake, which may have changed the height. Quads laid out before such a change have
    // texture coordinates for the old height.
    const float invX = 1.0f / static_cast<float>(kWidth), invY = 1.0f / static_cast<float>(height_);
    float x = std::round(pen.x);
    const float baseline = std::round(pen.y);
    EachGlyph(text, [&](std::size_t i) {
        const stbtt_bakedchar& g = b.chars[i];
        const float x0 = std::round(x + g.xoff);
        // With the baseline at 100 and a yoff of -14.6, the top is at 115.
        const float top = baseline - std::round(g.yoff);  // stb's y grows downward
        const float w = static_cast<float>(g.x1 - g.x0), h = static_cast<float>(g.y1 - g.y0);
        // A glyph with an empty box, such as the space, only moves the pen.
        if (w > 0 && h > 0)
            out.push_back({{x0, top - h},
                           {x0 + w, top},
                           {static_cast<float>(b.x + g.x0) * invX, static_cast<float>(b.y + g.y1) * invY},
                           {static_cast<float>(b.x + g.x1) * invX, static_cast<float>(b.y + g.y0) * invY}});
        x += g.xadvance;
    });
}

}  // namespace ws::gl
