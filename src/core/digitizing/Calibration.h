#pragma once
// Calibration of the digitized profile: the abscissa of a picture column and the ordinate of
// a picture row, computed once per digitizing run from the reference positions and values.
#include "core/digitizing/DigitizeSettings.h"

namespace rp {

class TDigitizeCalibration {
  public:
    // `imageHeight` is the picture height H (used by the uncalibrated ordinate).
    TDigitizeCalibration(const TGraphWinSettings& s, int imageHeight);

    // With "Привязка по X": lce + sX (x - ntl), sX = (rce - lce) / (ntr - ntl), or 1 when
    // ntr = ntl; without it the column number itself.
    double ColumnValue(int x) const {
        return calX_ ? lce_ + sX_ * (static_cast<double>(x) - ntl_) : static_cast<double>(x);
    }
    // With "Привязка по Y": nce + sY (y - ntn), sY = (vce - nce) / (ntv - ntn), or 1 when
    // ntv = ntn; without it (1 - y / (H + 2)) 100, so the top of the picture is near 100.
    double RowValue(int y) const {
        return calY_ ? nce_ + sY_ * (static_cast<double>(y) - ntn_)
                     : (1.0 - static_cast<double>(y) / hPlus2_) * 100.0;
    }

    double ScaleX() const { return sX_; }
    double ScaleY() const { return sY_; }

  private:
    bool calX_, calY_;
    double sX_ = 1, sY_ = 1;
    double lce_, nce_, ntl_, ntn_;
    double hPlus2_;
};

}  // namespace rp
