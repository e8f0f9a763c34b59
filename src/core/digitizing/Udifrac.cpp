#include "digitizing/Udifrac.h"

#include <algorithm>
#include <cstdint>

#include "digitizing/Calibration.h"
#include "digitizing/ColorBox.h"
#include "digitizing/ColumnRange.h"

namespace rp {

TDigitizedProfile ScanColumns(const RgbImage& image, const TGraphWinSettings& settings,
                              bool allPoints, bool continuation) {
    TDigitizedProfile out;
    const int width = image.Width(), height = image.Height();
    const int yLowest = height - kScanBottomMargin;  // first row examined
    if (yLowest < 1 || width == 0) return out;
    // Columns outside the picture never match, so only the part inside is visited.
    const TColumnRange range = ClipToWidth(ColumnRange(settings, width), width);
    if (range.Empty()) return out;

    const TColorBox box(settings.StartColor, settings.EndColor);
    const TDigitizeCalibration cal(settings, height);
    std::vector<double> rowValue(static_cast<size_t>(yLowest) + 1);
    for (int y = 1; y <= yLowest; ++y) rowValue[static_cast<size_t>(y)] = cal.RowValue(y);
    if (!allPoints) out.X.reserve(static_cast<size_t>(range.Count()));

    // The picture is read in blocks of columns: a block's match flags for rows 0 .. H - 49
    // (the rows examined and their neighbours) are filled row by row, which reads the
    // picture in memory order, and then scanned column by column.
    constexpr int kBlock = 64;
    const size_t rows = static_cast<size_t>(yLowest) + 2;
    std::vector<uint8_t> match(static_cast<size_t>(kBlock + 1) * rows);
    for (int xb = range.First; xb <= range.Last; xb += kBlock) {
        const int xe = std::min(range.Last, xb + (kBlock - 1));
        const int cols = xe - xb + 1 + (continuation ? 1 : 0);
        const int inside = std::min(cols, width - xb);  // the next column may lie outside
        for (size_t y = 0; y < rows; ++y) {
            const uint8_t* p = image.Row(static_cast<int>(y)) + static_cast<size_t>(xb) * 3;
            uint8_t* m = match.data() + y;
            for (int c = 0; c < inside; ++c, p += 3, m += rows) *m = box.Matches(p[0], p[1], p[2]);
            for (int c = inside; c < cols; ++c, m += rows) *m = 0;
        }
        for (int x = xb; x <= xe; ++x) {
            const uint8_t* m = match.data() + static_cast<size_t>(x - xb) * rows;
            const uint8_t* next = m + rows;
            const double xv = cal.ColumnValue(x);
            for (size_t y = static_cast<size_t>(yLowest); y >= 1; --y) {
                if (!m[y]) continue;
                if (continuation && !(next[y] | next[y + 1] | next[y - 1])) continue;
                out.Add(xv, rowValue[y]);
                if (!allPoints) break;
            }
        }
    }
    return out;
}

}  // namespace rp
