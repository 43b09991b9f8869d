// The font atlas: each size is baked once into its own patch, the atlas grows taller when the sizes
// need it, and every glyph's texture coordinates land inside the patch that holds its size.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/gl/Font.h"

namespace ws::gl {
namespace {

const std::string kFonts = "/usr/share/fonts/truetype/dejavu";

void ExpectApart(const std::vector<FontAtlas::Patch>& patches) {
    for (std::size_t i = 0; i < patches.size(); ++i)
        for (std::size_t j = i + 1; j < patches.size(); ++j) {
            const FontAtlas::Patch &a = patches[i], &b = patches[j];
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.rows <= b.y || b.y + b.rows <= a.y;
            EXPECT_TRUE(apart) << "sizes " << a.size << " and " << b.size << " overlap";
        }
}

TEST(FontAtlasTest, SizesGrowTheAtlasAndEveryGlyphStaysInsideItsPatch) {
    Log log;
    log.SetEchoToStderr(false);
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load(kFonts, log));
    const int startHeight = atlas.height();
    const int startLayout = atlas.layout();
    std::vector<GlyphQuad> quads;
    // Enough large sizes to outgrow the first height; each quad is checked against the final layout.
    const std::vector<int> sizes{14, 20, 28, 36, 48, 64, 80, 96};
    for (int pixels : sizes) atlas.Measure(true, pixels, "x");
    EXPECT_EQ(atlas.patches().size(), sizes.size()) << "one patch a size";
    EXPECT_GT(atlas.height(), startHeight);
    EXPECT_NE(atlas.layout(), startLayout);
    atlas.Measure(true, 48, "again");
    EXPECT_EQ(atlas.patches().size(), sizes.size()) << "a size is baked once";
    ExpectApart(atlas.patches());

    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const FontAtlas::Patch& patch = atlas.patches()[i];
        const std::vector<unsigned char> pixels = atlas.TakePixels(i);
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(patch.width) * patch.rows);
        EXPECT_TRUE(atlas.patches()[i].pixels.empty()) << "the program keeps no copy of what the texture took";
        EXPECT_EQ(atlas.TakePixels(i), pixels) << "a texture made anew gets the same rows, baked again";
        EXPECT_LE(patch.x + patch.width, FontAtlas::kWidth);
        EXPECT_LE(patch.y + patch.rows, atlas.height());
        quads.clear();
        atlas.Layout(true, sizes[i], "Wg", {0, 0}, quads);
        ASSERT_EQ(quads.size(), 2u);
        for (const GlyphQuad& q : quads) {
            const float u0 = q.uvMin.x * FontAtlas::kWidth, u1 = q.uvMax.x * FontAtlas::kWidth;
            const float v0 = q.uvMax.y * static_cast<float>(atlas.height()), v1 = q.uvMin.y * static_cast<float>(atlas.height());
            EXPECT_GE(u0, static_cast<float>(patch.x) - 0.01f) << sizes[i];
            EXPECT_LE(u1, static_cast<float>(patch.x + patch.width) + 0.01f) << sizes[i];
            EXPECT_GE(v0, static_cast<float>(patch.y) - 0.01f) << sizes[i];
            EXPECT_LE(v1, static_cast<float>(patch.y + patch.rows) + 0.01f) << sizes[i];
        }
    }
}

// The sizes of the home menu and a level at 414 x 736 (titles, buttons, body text, the frame rate) share
// the first height: short sizes stack beside the tall title's rather than under it, and no two overlap.
TEST(FontAtlasTest, TheGamesSizesFitTheFirstHeightWithoutOverlapping) {
    Log log;
    log.SetEchoToStderr(false);
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load(kFonts, log));
    const int startHeight = atlas.height();
    for (const auto& [bold, pixels] : std::vector<std::pair<bool, int>>{{true, 44}, {false, 18}, {true, 16}, {false, 13}, {true, 26}, {true, 22}})
        atlas.Measure(bold, pixels, "x");
    EXPECT_EQ(atlas.height(), startHeight);
    ExpectApart(atlas.patches());
}

}  // namespace
}  // namespace ws::gl
