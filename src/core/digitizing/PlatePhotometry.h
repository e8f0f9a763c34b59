#pragma once
// Core of the plate-digitizing window: the blackening of a photographic plate, averaged over
// a horizontal band of rows, column by column.
#include "core/digitizing/DigitizeSettings.h"
#include "core/digitizing/DigitizedProfile.h"
#include "core/digitizing/RgbImage.h"

namespace rp {

// Blackening of one pixel in per cent: 0 for white, 100 for black.
inline double Blackening(int r, int g, int b) {
    return (1.0 - static_cast<double>(r + g + b) / 765.0) * 100.0;
}

// Columns from min(ntl, ntr) to max(ntl, ntr), band rows from min(ntv, ntn) to max(ntv, ntn),
// whichever order the reference positions were given in. Each column gives the point
// (column number, mean blackening over the band rows); neither the calibration nor the
// colour range applies. Columns and rows outside the picture are left out: a column outside
// gives no point, and the mean is taken over the band rows inside the picture.
TDigitizedProfile PlatePhotometry(const RgbImage& image, const TGraphWinSettings& settings);

}  // namespace rp
