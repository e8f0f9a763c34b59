#pragma once
// Core of the chart-strip digitizing window: follows a coloured curve drawn by a chart
// recorder, column by column, accepting a pixel only when the curve continues into the next
// column.
#include "core/digitizing/DigitizeSettings.h"
#include "core/digitizing/DigitizedProfile.h"
#include "core/digitizing/RgbImage.h"

namespace rp {

// Caption of the check box `CBALL` and its state when the window opens.
inline constexpr const char* kAllPointsCaption = "Все точки";
constexpr bool kAllPointsDefault = true;

// Rows the column scan examines: from H - 50 up to 1. Row 0 and the lowest 49 rows are never
// examined, so a picture less than 51 rows high gives no points.
constexpr int kScanBottomMargin = 50;

// Scans each column of the range (ascending) from row H - 50 upwards to row 1. A pixel is
// accepted when it lies in the colour box and, with `continuation`, at least one of its three
// right-hand neighbours (x + 1, y), (x + 1, y + 1), (x + 1, y - 1) does too. Each accepted
// pixel gives the point (column value, row value) of the calibration; without `allPoints`
// the column ends at its first (lowest) accepted pixel.
TDigitizedProfile ScanColumns(const RgbImage& image, const TGraphWinSettings& settings,
                              bool allPoints, bool continuation);

// "Оцифровка" of the chart-strip window: the scan with the continuation test.
inline TDigitizedProfile FollowCurve(const RgbImage& image, const TGraphWinSettings& settings,
                                     bool allPoints) {
    return ScanColumns(image, settings, allPoints, true);
}

}  // namespace rp
