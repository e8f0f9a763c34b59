/*
 * Turns the two end colours into per-channel bounds and lookup tables once, so that testing a
 * pixel takes three lookups.
 */
#include "core/digitizing/ColorBox.h"

#include <algorithm>

namespace rp {

TColorBox::TColorBox(TPixelColor startColor, TPixelColor endColor) {
    const int start[3] = {ColorR(startColor), ColorG(startColor), ColorB(startColor)};
    const int end[3] = {ColorR(endColor), ColorG(endColor), ColorB(endColor)};
    std::array<bool, 256>* tables[3] = {&inR_, &inG_, &inB_};
    for (size_t c = 0; c < 3; ++c) {
        // Start 200 and end 50 give the range 50 .. 200.
        lo_[c] = std::min(start[c], end[c]);
        hi_[c] = std::max(start[c], end[c]);
        for (int v = 0; v < 256; ++v)
            (*tables[c])[static_cast<size_t>(v)] = lo_[c] <= v && v <= hi_[c];
    }
}

}  // namespace rp
