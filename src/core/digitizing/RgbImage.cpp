/*
 * Holds a picture as rows of three-byte R, G, B pixels without padding and converts foreign pixel
 * buffers into that layout. Construction checks the size, allocates and fills through FillRect,
 * which does the clipping for whole-picture fills too. RgbImageFromPixels builds such an image and
 * then overwrites it row by row.
 */
#include "core/digitizing/RgbImage.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

RgbImage::RgbImage(int width, int height, TPixelColor fill) {
    if (width < 0 || height < 0)
        throw Error(Tr("Недопустимый размер картинки: %1 x %2", width, height));
    size_t limit = std::numeric_limits<size_t>::max() / 3;
    // Dividing the limit instead of multiplying the sizes keeps the test itself from overflowing;
    // width > 0 guards the division.
    if (width > 0 && static_cast<size_t>(height) > limit / static_cast<size_t>(width))
        throw Error(Tr("Картинка слишком велика: %1 x %2", width, height));
    width_ = width;
    height_ = height;
    data_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    Fill(fill);
}

void RgbImage::SetPixel(int x, int y, TPixelColor c) {
    if (!Contains(x, y)) return;
    uint8_t* p = data_.data() + Offset(x, y);
    p[0] = static_cast<uint8_t>(ColorR(c));
    p[1] = static_cast<uint8_t>(ColorG(c));
    p[2] = static_cast<uint8_t>(ColorB(c));
}

void RgbImage::Fill(TPixelColor c) {
    FillRect(0, 0, width_ - 1, height_ - 1, c);
}

void RgbImage::FillRect(int x0, int y0, int x1, int y1, TPixelColor c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    // On a 4 x 4 picture, corners (5, 5) and (-2, 1) become columns 0..3 and rows 1..3. An empty
    // picture, for which Fill passes -1 as a corner, ends here.
    if (x0 > x1 || y0 > y1) return;
    const uint8_t rgb[3] = {static_cast<uint8_t>(ColorR(c)), static_cast<uint8_t>(ColorG(c)),
                            static_cast<uint8_t>(ColorB(c))};
    for (int y = y0; y <= y1; ++y) {
        uint8_t* p = Row(y) + static_cast<size_t>(x0) * 3;
        for (int x = x0; x <= x1; ++x, p += 3) std::copy(rgb, rgb + 3, p);
    }
}

RgbImage RgbImageFromPixels(const uint8_t* pixels, int width, int height, size_t stride,
                            bool alpha) {
    RgbImage out(width, height);
    const size_t row = static_cast<size_t>(width) * (alpha ? 4 : 3);
    // Stride is in bytes and may exceed the pixel data; the extra bytes of each row are skipped.
    if (height > 0 && stride < row) throw Error(Tr("Строка картинки короче %1 байт", row));
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * stride;
        uint8_t* dst = out.Row(y);
        if (!alpha) {
            std::copy(src, src + row, dst);
            continue;
        }
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            const unsigned a = src[3];
            // Blends over white, with 127 added for rounding: value 100 at alpha 128 gives 45312 /
            // 255 = 177. Alpha 255 keeps the value and alpha 0 gives 255.
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<uint8_t>((src[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return out;
}

}  // namespace rp
