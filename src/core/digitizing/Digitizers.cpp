/*
 * Describes the digitizing windows in one table and runs the algorithm that belongs to each.
 * Lookups by method or by key return entries of that table, and Digitize passes the picture and
 * settings to the matching scan, which returns the points found.
 */
#include "core/digitizing/Digitizers.h"

#include "core/digitizing/ImageWindowRules.h"
#include "core/digitizing/PictureScan.h"
#include "core/digitizing/PlatePhotometry.h"
#include "core/digitizing/StripScan.h"

namespace rp {

const std::vector<TDigitizerInfo>& Digitizers() {
    // Built on the first call and kept until the program ends, so references and pointers to
    // entries stay valid.
    static const std::vector<TDigitizerInfo> table = {
        {TDigitizeMethod::Strip, "strip", "TFDifrac", "Оцифровка дифрактограмм",
         "Сканирование с ленты", true, false, 0x0000FF, SeriesStyle::Line, 3,
         graphwin::kReferencesPage},
        {TDigitizeMethod::Picture, "picture", "TFScanPicture", "Сканирование картинки",
         "Сканирование картинки", true, false, 0xC0C0C0, SeriesStyle::Points, 1,
         graphwin::kReferencesPage},
        {TDigitizeMethod::Plate, "plate", "TFOpti2002", "Оцифровка ", "Оцифровка фотопластинок",
         false, true, 0x0000FF, SeriesStyle::Line, 3, graphwin::kReferencesPage},
    };
    return table;
}

const TDigitizerInfo& DigitizerInfo(TDigitizeMethod method) {
    for (const TDigitizerInfo& d : Digitizers())
        if (d.Method == method) return d;
    // A method without an entry gets the first one, the strip, so callers need no null check.
    return Digitizers().front();
}

const TDigitizerInfo* FindDigitizer(const std::string& key) {
    for (const TDigitizerInfo& d : Digitizers())
        if (key == d.Key) return &d;
    return nullptr;
}

void ApplySeriesLook(TKV_Series& series, const TDigitizerInfo& info) {
    series.Color = info.SeriesColor;
    series.Style = info.SeriesLook;
    series.PointSize = info.SeriesPointSize;
    // One notice after the three changes, so listeners see the finished look.
    series.NotifyChanged();
}

TDigitizedProfile Digitize(TDigitizeMethod method, const RgbImage& image,
                           const TGraphWinSettings& settings, bool allPoints) {
    switch (method) {
        case TDigitizeMethod::Strip:
            return FollowCurve(image, settings, allPoints);
        case TDigitizeMethod::Picture:
            return ScanPicture(image, settings, allPoints);
        case TDigitizeMethod::Plate:
            return PlatePhotometry(image, settings);
    }
    // Reached only by a value outside the enumeration, which gives an empty profile.
    return {};
}

}  // namespace rp
