#pragma once
// The three digitizing windows built on the image window, in one table: which algorithm
// each binds to "Оцифровка", its caption, the main-window command that opens it, its extra
// controls and the look of its profile on the chart.
#include <cstdint>
#include <string>
#include <vector>

#include "core/digitizing/DigitizeSettings.h"
#include "core/digitizing/DigitizedProfile.h"
#include "core/digitizing/RgbImage.h"
#include "core/model/Series.h"

namespace rp {

enum class TDigitizeMethod {
    Strip,    // curve following of a chart-recorder strip (continuation test)
    Picture,  // picture scanning (no continuation test)
    Plate,    // plate photometry
};

struct TDigitizerInfo {
    TDigitizeMethod Method;
    const char* Key;        // short name, e.g. for the batch tool: "strip"
    const char* ClassName;  // "TFDifrac"
    const char* Caption;    // window caption
    const char* OpenedBy;   // caption of the main-window command that opens it
    bool HasAllPoints;   // the check box `CBALL` "Все точки" on the "Привязки" page
    bool HasPlateEdits;  // the numeric edits `c_min`, `c_max` on the "Цвета" page
    uint32_t SeriesColor;     // 0xRRGGBB
    SeriesStyle SeriesLook;   // line or point markers
    int SeriesPointSize;      // marker size in pixels
    const char* InitialPage;  // option page selected when the window opens
};

const std::vector<TDigitizerInfo>& Digitizers();
const TDigitizerInfo& DigitizerInfo(TDigitizeMethod method);
// The entry with that key, or none.
const TDigitizerInfo* FindDigitizer(const std::string& key);

// Gives the digitized-profile series the look of that window.
void ApplySeriesLook(TKV_Series& series, const TDigitizerInfo& info);

// Runs the algorithm of a window on a picture. `allPoints` is the state of `CBALL` and
// matters only to the strip and picture methods.
TDigitizedProfile Digitize(TDigitizeMethod method, const RgbImage& image,
                           const TGraphWinSettings& settings, bool allPoints);

}  // namespace rp
