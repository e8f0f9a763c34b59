#pragma once
// The profile formats the program writes, with what each stores, for the round-trip tests of
// every reader (core readers here, the windows in tests/gui, the CLI in tests/cli):
//
//     rp::TKV_GetXYBuffer written;
//     FillRoundTripProfile(written);
//     for (const WrittenFormat& f : WrittenFormats()) {
//         rp::SaveByExtension(written, dir + "/p" + f.ext);
//         ... read it back with a reader into `back` ...
//         EXPECT_EQ(ProfileDifference(written, back, f), "");
//     }
#include <cmath>
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"

struct WrittenFormat {
    std::string ext;  // with the dot, lower case
    bool storesX;     // false: only the intensities are stored (.tf2)
    double tolX, tolY;
    bool relative;  // tolerances relative to the value (the exponential text format)
};

// Precisions of what each writer stores: decimals of the text fields, 0.001 degree and whole
// counts of the binary kinds (0.01 for .da3 intensities), evenly spaced positions from a
// first position and a step (.tx5, .frm, .da1); the exchange formats store every number
// exactly.
inline const std::vector<WrittenFormat>& WrittenFormats() {
    static const std::vector<WrittenFormat> formats = {
        {".txt", true, 5.1e-6, 5.1e-4, false}, {".dat", true, 5.1e-6, 5.1e-4, false},
        {".tf1", true, 5.1e-7, 5.1e-7, false}, {".tf2", false, 0, 5.1e-7, false},
        {".tf3", true, 5.1e-4, 5.1e-4, true},  {".tx5", true, 5.1e-5, 0.51, false},
        {".frm", true, 5.1e-7, 0.51, false},   {".da1", true, 5.1e-4, 0.51, false},
        {".da2", true, 5.1e-4, 0.51, false},   {".da3", true, 5.1e-4, 5.1e-3, false},
        {".s2d", true, 5.1e-7, 0.51, false},   {".xy", true, 0, 0, false},
        {".xye", true, 0, 0, false},           {".csv", true, 0, 0, false},
    };
    return formats;
}

// An evenly spaced peak on a background, with fractional intensities, that every format can
// hold (positions below 65 degrees, a step with four decimals).
inline void FillRoundTripProfile(rp::TKV_GetXY& a) {
    a.Clear();
    a.SetCaption("Образец 1");
    for (int i = 0; i < 200; ++i) {
        const double x = 20 + 0.02 * i;
        a.AddXY(x, 100.37 + 4000 * std::exp(-std::pow((x - 22) / 0.3, 2)) + 0.013 * i);
    }
}

// Empty when `read` holds the points of `written` within what the format stores, else what
// differs first.
inline std::string ProfileDifference(const rp::TKV_GetXY& written, const rp::TKV_GetXY& read,
                                     const WrittenFormat& f) {
    if (read.Count() != written.Count())
        return "points: " + std::to_string(read.Count()) + " instead of " +
               std::to_string(written.Count());
    auto off = [&](double got, double want, double tol) {
        return std::fabs(got - want) > (f.relative ? tol * std::fabs(want) : tol);
    };
    for (int i = 0; i < written.Count(); ++i) {
        if (f.storesX && off(read.GetX(i), written.GetX(i), f.tolX))
            return "X of point " + std::to_string(i) + ": " + std::to_string(read.GetX(i)) +
                   " instead of " + std::to_string(written.GetX(i));
        if (off(read.GetY(i), written.GetY(i), f.tolY))
            return "Y of point " + std::to_string(i) + ": " + std::to_string(read.GetY(i)) +
                   " instead of " + std::to_string(written.GetY(i));
    }
    return std::string();
}
