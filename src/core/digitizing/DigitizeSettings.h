#pragma once
// The digitizing settings of the image window, one field per control: the colour range of
// the curve, the column range, the calibration switches, the reference positions and values,
// and the reference position an Alt-click sets. The window binds its controls to these
// fields; the digitizing algorithms read them.
#include "core/digitizing/RgbImage.h"

namespace rp {

// Items of the radio group "Диапазон оцифровки" (`rgd`), by item index.
enum TDigitizeRange {
    drWholeLine = 0,  // "Вся линия": every column
    drFromLeft = 1,   // "От левой границы": from `ntl` to the right edge
    drToRight = 2,    // "До правой границы": from the left edge to `ntr`
    drLeftRight = 3,  // "[Лево, Право]": from `ntl` to `ntr`
};

// Items of the radio group "Alt+Mouse-Left" (`RGM`): the reference position an Alt-click
// sets.
enum TReferencePick { rpLeft = 0, rpRight = 1, rpTop = 2, rpBottom = 3 };

// Range of the reference-position spin edits (`ntl`, `ntr`, `ntv`, `ntn`).
constexpr int kReferencePositionMin = 0;
constexpr int kReferencePositionMax = 10000;

struct TGraphWinSettings {
    TPixelColor StartColor = kBlack;  // swatch `Image1` "Начальный цвет", spin edits se1..se3
    TPixelColor EndColor = kBlack;  // swatch `Image2` "Конечный цвет", spin edits se4..se6
    int rgd = drWholeLine;          // "Диапазон оцифровки"
    bool CBX = false;               // "Привязка по X": the abscissa is calibrated
    bool CBY = false;               // "Привязка по Y": the ordinate is calibrated
    int ntl = 0;                    // left reference column
    int ntr = 0;                    // right reference column
    int ntv = 0;                    // top reference row
    int ntn = 0;                    // bottom reference row
    double lce = 0;                 // value at the left reference column
    double rce = 0;                 // value at the right reference column
    double vce = 0;                 // value at the top reference row
    double nce = 0;                 // value at the bottom reference row
    int RGM = rpLeft;               // "Alt+Mouse-Left"
};

}  // namespace rp
