#pragma once
// Core of the picture-scanning window: the column scan of the chart-strip window without the
// continuation test, for any picture of a curve.
#include "core/digitizing/StripScan.h"

namespace rp {

inline TDigitizedProfile ScanPicture(const RgbImage& image, const TGraphWinSettings& settings,
                                     bool allPoints) {
    return ScanColumns(image, settings, allPoints, false);
}

}  // namespace rp
