#pragma once
// The columns a digitizing run visits, chosen by "Диапазон оцифровки".
#include "core/digitizing/DigitizeSettings.h"

namespace rp {

struct TColumnRange {
    int First = 0, Last = -1;  // both included; empty when First > Last
    bool Empty() const { return First > Last; }
    int Count() const { return Empty() ? 0 : Last - First + 1; }
};

// "Вся линия" 0 .. W-1, "От левой границы" ntl .. W-1, "До правой границы" 0 .. ntr,
// "[Лево, Право]" ntl .. ntr (empty when ntl > ntr); any other item index counts as the
// whole line. The range is not clipped to the picture.
TColumnRange ColumnRange(int rgd, int ntl, int ntr, int width);
inline TColumnRange ColumnRange(const TGraphWinSettings& s, int width) {
    return ColumnRange(s.rgd, s.ntl, s.ntr, width);
}

// The part of a range that lies inside a picture of the given width.
TColumnRange ClipToWidth(TColumnRange r, int width);

}  // namespace rp
