/*
 * Averages the blackening of a band of picture rows column by column. The reference positions are
 * put in order and clipped to the picture, one pass over the band sums the channel bytes per
 * column, and a last loop turns each sum into a point.
 */
#include "core/digitizing/PlatePhotometry.h"

#include <algorithm>
#include <cstdint>

namespace rp {

TDigitizedProfile PlatePhotometry(const RgbImage& image, const TGraphWinSettings& settings) {
    TDigitizedProfile out;
    const int x0 = std::max(std::min(settings.ntl, settings.ntr), 0);
    const int x1 = std::min(std::max(settings.ntl, settings.ntr), image.Width() - 1);
    const int y0 = std::max(std::min(settings.ntv, settings.ntn), 0);
    const int y1 = std::min(std::max(settings.ntv, settings.ntn), image.Height() - 1);
    // A band wholly outside the picture, or an empty picture, ends here without points.
    if (x0 > x1 || y0 > y1) return out;

    // Channel sums per column, gathered row by row (memory order); exact in integers.
    const size_t cols = static_cast<size_t>(x1 - x0) + 1;
    std::vector<uint64_t> sum(cols, 0);
    for (int y = y0; y <= y1; ++y) {
        const uint8_t* p = image.Row(y) + static_cast<size_t>(x0) * 3;
        for (size_t i = 0; i < cols; ++i, p += 3)
            sum[i] += static_cast<uint64_t>(p[0]) + p[1] + p[2];
    }
    // Mean of (1 - s / 765) 100 over n rows = (1 - sum / (765 n)) 100.
    const double full = 765.0 * static_cast<double>(y1 - y0 + 1);
    out.X.reserve(cols);
    out.Y.reserve(cols);
    for (size_t i = 0; i < cols; ++i)
        out.Add(static_cast<double>(x0) + static_cast<double>(i),
                (1.0 - static_cast<double>(sum[i]) / full) * 100.0);
    return out;
}

}  // namespace rp
