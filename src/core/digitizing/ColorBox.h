#pragma once
// The colour box of the curve: a pixel matches when each of its channels lies between the
// start and the end colour's values of that channel (both ends included, in either order).
#include <array>

#include "core/digitizing/RgbImage.h"

namespace rp {

class TColorBox {
  public:
    TColorBox(TPixelColor startColor, TPixelColor endColor);

    int Lo(int channel) const { return lo_[static_cast<size_t>(channel)]; }  // 0 R, 1 G, 2 B
    int Hi(int channel) const { return hi_[static_cast<size_t>(channel)]; }

    bool Matches(int r, int g, int b) const {
        return inR_[static_cast<size_t>(r & 0xFF)] & inG_[static_cast<size_t>(g & 0xFF)] &
               inB_[static_cast<size_t>(b & 0xFF)];
    }
    bool Matches(TPixelColor c) const { return Matches(ColorR(c), ColorG(c), ColorB(c)); }
    // A pixel outside the picture never matches.
    bool MatchesAt(const RgbImage& image, int x, int y) const {
        if (!image.Contains(x, y)) return false;
        const uint8_t* p = image.Row(y) + static_cast<size_t>(x) * 3;
        return Matches(p[0], p[1], p[2]);
    }

  private:
    std::array<int, 3> lo_{}, hi_{};
    // Per-channel tables: whether a channel value lies inside the box.
    std::array<bool, 256> inR_{}, inG_{}, inB_{};
};

}  // namespace rp
