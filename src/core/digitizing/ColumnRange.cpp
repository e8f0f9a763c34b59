/*
 * Turns the range choice into inclusive column bounds and, as a separate step, trims bounds to the
 * picture.
 */
#include "core/digitizing/ColumnRange.h"

#include <algorithm>

namespace rp {

TColumnRange ColumnRange(int rgd, int ntl, int ntr, int width) {
    switch (rgd) {
        case drFromLeft:
            return {ntl, width - 1};
        case drToRight:
            return {0, ntr};
        case drLeftRight:
            return {ntl, ntr};
        default:
            return {0, width - 1};
    }
}

TColumnRange ClipToWidth(TColumnRange r, int width) {
    // For width 100, -5 .. 200 becomes 0 .. 99, while 120 .. 150 becomes 120 .. 99, which is
    // empty.
    return {std::max(r.First, 0), std::min(r.Last, width - 1)};
}

}  // namespace rp
