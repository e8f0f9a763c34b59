#pragma once
// The checks shared by the text-reader harnesses: a reader either reads or reports; points
// read before an error stay (appending never loses the points already there); and what was
// read, written back in the reader's own format, reads again as the same number of points.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "core/model/UKV_GetXY.h"

namespace rpfuzz {

using Reader = std::function<void(rp::TKV_GetXY&, std::string_view, bool append)>;
using Writer = std::function<std::string(const rp::TKV_GetXY&)>;

inline bool AllFinite(const rp::TKV_GetXY& a) {
    for (int i = 0; i < a.Count(); ++i)
        if (!std::isfinite(a.GetX(i)) || !std::isfinite(a.GetY(i))) return false;
    return true;
}

// The points of an array as (X, Y) pairs in order of X, then Y.
inline std::vector<std::pair<double, double>> SortedPoints(const rp::TKV_GetXY& a) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < a.Count(); ++i) p.emplace_back(a.GetX(i), a.GetY(i));
    std::sort(p.begin(), p.end());
    return p;
}

// `readBack` reads what `write` wrote (the reader itself unless the format is read-only).
inline void CheckTextReader(std::string_view bytes, const Reader& read, const Writer& write,
                            const Reader& readBack = {}) {
    rp::TKV_GetXYBuffer a;
    a.AddXY(3, 7);  // a point already there, amid the positions a file usually gives
    const bool ok = Reported([&] { read(a, bytes, true); });
    Require(a.Count() >= 1, "appending keeps the points already there");
    if (!ok) return;
    rp::TKV_GetXYBuffer fresh;
    read(fresh, bytes, false);
    if (AllFinite(fresh)) {
        auto expected = SortedPoints(fresh);
        expected.emplace_back(3, 7);
        std::sort(expected.begin(), expected.end());
        Require(SortedPoints(a) == expected, "appending adds exactly what a plain read gives");
    }
    if (!AllFinite(fresh) || fresh.Count() > 100000) return;
    std::string text;
    if (!Reported([&] { text = write(fresh); })) return;
    rp::TKV_GetXYBuffer back;
    const bool again = Reported([&] { (readBack ? readBack : read)(back, text, false); });
    Require(again, "what a writer wrote reads back");
    Require(back.Count() == fresh.Count(), "a written array reads back with every point");
}

}  // namespace rpfuzz
