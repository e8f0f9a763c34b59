#include "core/digitizing/StripScan.h"

#include <algorithm>
#include <cstdint>

#include "core/digitizing/Calibration.h"
#include "core/digitizing/ColorBox.h"
#include "core/digitizing/ColumnRange.h"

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
    const size_t examined = static_cast<size_t>(yLowest);  // rows 1 .. H - 50
    std::vector<double> rowValue(examined + 1);
    for (size_t y = 1; y <= examined; ++y) rowValue[y] = cal.RowValue(static_cast<int>(y));
    const size_t columns = static_cast<size_t>(range.Count());

    // With every point kept, the rows of the accepted pixels are gathered first, column by
    // column and bottom up, so the points are written once into storage of the final size.
    // Otherwise each column gives at most one point, found at once.
    std::vector<uint32_t> hits;
    std::vector<size_t> perColumn;
    if (allPoints) {
        perColumn.resize(columns);
    } else {
        out.X.reserve(columns);
        out.Y.reserve(columns);
    }

    // The picture is read in blocks of columns: a block's match flags for rows 0 .. H - 49
    // (the rows examined and their neighbours) are filled row by row, which reads the
    // picture in memory order, and then scanned column by column. A block's flags take about
    // half a megabyte, so they stay in the processor's cache.
    const size_t rows = examined + 2;
    const int block = static_cast<int>(std::clamp<size_t>((size_t(1) << 19) / rows, 16, 1024));
    std::vector<uint8_t> match(static_cast<size_t>(block + 1) * rows);
    for (int xb = range.First; xb <= range.Last; xb += block) {
        const int xe = std::min(range.Last, xb + (block - 1));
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
            if (!allPoints) {
                for (size_t y = examined; y >= 1; --y)
                    if (m[y] && (!continuation || (next[y] | next[y + 1] | next[y - 1]))) {
                        out.Add(cal.ColumnValue(x), rowValue[y]);
                        break;
                    }
                continue;
            }
            const size_t before = hits.size();
            for (size_t y = examined; y >= 1; --y)
                if (m[y] && (!continuation || (next[y] | next[y + 1] | next[y - 1])))
                    hits.push_back(static_cast<uint32_t>(y));
            const size_t col = static_cast<size_t>(x - range.First);
            const size_t count = hits.size() - before;
            perColumn[col] = count;
        }
    }
    if (!allPoints) return out;

    out.X.reserve(hits.size());
    out.Y.reserve(hits.size());
    const uint32_t* row = hits.data();
    for (size_t col = 0; col < columns; ++col) {
        const double xv = cal.ColumnValue(range.First + static_cast<int>(col));
        for (size_t k = 0; k < perColumn[col]; ++k) out.Add(xv, rowValue[*row++]);
    }
    return out;
}

}  // namespace rp
