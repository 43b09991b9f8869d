// DejaVu Sans, regular and bold, baked with stb_truetype once per pixel size into one shared atlas, so
// all the interface's text and shapes draw from a single texture. The atlas is as tall as its sizes
// need (it doubles when full); a size goes into the lowest of its columns. The texture takes each
// size's rows and the program lets them go; a texture made anew (the atlas grew) has them baked again.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <stb_truetype.h>

#include "core/Types.h"

namespace ws {
class Log;
}

namespace ws::gl {

struct GlyphQuad {
    Vec2 min, max;      // pixels, y up
    Vec2 uvMin, uvMax;  // in the atlas
};

class FontAtlas {
public:
    static constexpr int kWidth = 1024;  // the widest bake: the game's sizes at 1x fill 1024 x 512 (half a megabyte)
    static constexpr int kMaxHeight = 4096;

    // Reads DejaVuSans.ttf and DejaVuSans-Bold.ttf from the folder; false (and an error logged) if either is missing.
    bool Load(const std::string& folder, Log& log);
    bool loaded() const { return loaded_; }

    // The width of a line at a size, in pixels.
    float Measure(bool bold, int pixels, std::string_view text);
    // Quads of a line whose baseline starts at `pen` (pixels, y up).
    void Layout(bool bold, int pixels, std::string_view text, Vec2 pen, std::vector<GlyphQuad>& out);
    // Height above and depth below the baseline (positive both) at a size.
    std::pair<float, float> Extent(bool bold, int pixels);

    // One size's rows, one byte per pixel, at (x, y) in the atlas; `pixels` is empty once taken.
    struct Patch {
        int x = 0, y = 0, width = 0, rows = 0;
        bool bold = false;
        int size = 0;
        int bakeHeight = 0;  // of the bake that fitted
        std::vector<unsigned char> pixels;
    };
    // Every size baked so far, in the order baked. `layout` changes when the atlas grew or started
    // again: the texture is then made anew at `height` and takes every patch; otherwise only new ones.
    const std::vector<Patch>& patches() const { return patches_; }
    // The rows of patch i, for the texture: the program keeps no copy; taken again, they are baked again.
    std::vector<unsigned char> TakePixels(std::size_t i);
    int layout() const { return layout_; }
    int height() const { return height_; }

private:
    struct Baked {
        std::array<stbtt_bakedchar, 224> chars;  // ' ' to U+00FF: ASCII and Latin-1 (the middle dot of "Swipes 3 · Par 5")
        int x = 0, y = 0;                       // where the bake sits in the atlas
        float ascent = 0, descent = 0;
    };
    const Baked& Bake(bool bold, int pixels);

    // A font file mapped read-only, so that only the pages of the glyphs baked are ever resident.
    class MappedFile {
    public:
        MappedFile() = default;
        MappedFile(const MappedFile&) = delete;
        MappedFile& operator=(const MappedFile&) = delete;
        ~MappedFile() { Close(); }
        bool Open(const std::string& path);
        void Close();
        // Drops the pages read so far from the game's memory (they stay in the system's file cache);
        // the next bake reads what it needs again.
        void LetPagesGo() const;
        const unsigned char* data() const { return data_; }
        bool empty() const { return size_ == 0; }

    private:
        unsigned char* data_ = nullptr;
        std::size_t size_ = 0;
    };

    bool loaded_ = false;
    std::array<MappedFile, 2> files_;
    std::array<stbtt_fontinfo, 2> info_{};
    std::map<std::pair<bool, int>, Baked> baked_;
    std::vector<Patch> patches_;
    int height_ = 512;
    static constexpr int kColumn = 512, kColumns = kWidth / kColumn;
    std::array<int, kColumns> columns_{};  // the rows taken in each column

    int layout_ = 0;
};

}  // namespace ws::gl
