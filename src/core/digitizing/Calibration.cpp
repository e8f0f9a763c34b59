#include "core/digitizing/Calibration.h"

namespace rp {

TDigitizeCalibration::TDigitizeCalibration(const TGraphWinSettings& s, int imageHeight)
    : calX_(s.CBX),
      calY_(s.CBY),
      lce_(s.lce),
      nce_(s.nce),
      ntl_(s.ntl),
      ntn_(s.ntn),
      hPlus2_(static_cast<double>(imageHeight) + 2.0) {
    // Positions are subtracted as doubles: no integer overflow for any spin-edit values.
    double dx = static_cast<double>(s.ntr) - static_cast<double>(s.ntl);
    double dy = static_cast<double>(s.ntv) - static_cast<double>(s.ntn);
    sX_ = dx == 0 ? 1.0 : (s.rce - s.lce) / dx;
    sY_ = dy == 0 ? 1.0 : (s.vce - s.nce) / dy;
}

}  // namespace rp
