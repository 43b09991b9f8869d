// Pictures the game wrote, read back to look at their pixels.
#pragma once

#include <stb_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/Ui.h"

namespace ws::testing {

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
