#pragma once
// Reading a real powder pattern (a two-column text file such as the sample patterns of Fityk,
// /usr/share/fityk/samples/SiC_Zn.dat) into an array for a GUI test:
//
//     rp::TKV_GetXYBuffer src;
//     if (!LoadColumns(QStringLiteral("/usr/share/fityk/samples/SiC_Zn.dat"), src, 42.4, 44.0))
//         FillPeak(src);   // the test's own synthetic data when the pattern is not installed
#include <QString>

#include "core/model/UKV_GetXY.h"

// Appends the points of `file` whose abscissa lies in [from, to]; false when the file cannot
// be opened or none lies there.
bool LoadColumns(const QString& file, rp::TKV_GetXY& a, double from, double to);
