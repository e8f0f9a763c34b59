#pragma once
// A plain 24-bit picture in memory: the pixels the digitizing algorithms read. Rows run from
// the top edge down, columns from the left edge; each pixel is three bytes R, G, B.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rp {

// A pixel colour as one number: R in bits 0-7, G in bits 8-15, B in bits 16-23
// (R + 256 G + 65536 B), the form the colour spin edits compose and split.
using TPixelColor = uint32_t;

constexpr TPixelColor PixelColor(int r, int g, int b) {
    return static_cast<TPixelColor>(r & 0xFF) | (static_cast<TPixelColor>(g & 0xFF) << 8) |
           (static_cast<TPixelColor>(b & 0xFF) << 16);
}
constexpr int ColorR(TPixelColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int ColorG(TPixelColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int ColorB(TPixelColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

constexpr TPixelColor kBlack = 0x000000;
constexpr TPixelColor kWhite = 0xFFFFFF;

class RgbImage {
  public:
    RgbImage() = default;
    // A width x height picture filled with `fill`; throws rp::Error for a negative size or
    // one too large to address.
    RgbImage(int width, int height, TPixelColor fill = kWhite);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Row y as 3 * Width() bytes R, G, B, ... (y inside the picture).
    const uint8_t* Row(int y) const { return data_.data() + Offset(0, y); }
    uint8_t* Row(int y) { return data_.data() + Offset(0, y); }

    // Colour of pixel (x, y); the point must lie inside the picture.
    TPixelColor Pixel(int x, int y) const {
        const uint8_t* p = data_.data() + Offset(x, y);
        return PixelColor(p[0], p[1], p[2]);
    }
    // Writes pixel (x, y); a point outside the picture is ignored.
    void SetPixel(int x, int y, TPixelColor c);
    void Fill(TPixelColor c);
    // Paints the rectangle with corners (x0, y0) and (x1, y1), both included, in any order,
    // clipped to the picture.
    void FillRect(int x0, int y0, int x1, int y1, TPixelColor c);

  private:
    size_t Offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    }
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> data_;
};

// A picture from decoded pixels: `height` rows of `width` pixels, `stride` bytes apart, each
// pixel R, G, B (`alpha` false) or R, G, B, A with straight alpha (`alpha` true). Transparent
// parts are laid on white paper, so a transparent background does not read as black ink.
// Throws rp::Error for a size RgbImage refuses or a stride shorter than a row.
RgbImage RgbImageFromPixels(const uint8_t* pixels, int width, int height, size_t stride,
                            bool alpha);

}  // namespace rp
