/*
 * Writes the results of the peak estimators and of the peak search as JSON objects with a fixed
 * set of keys. A value that is not known becomes null and its key stays, so the objects of
 * different estimators have the same layout.
 */
#include "core/json/PeakJson.h"

namespace rp {

TJson PeakEstimateJson(const char* key, const TPeakEstimate& e) {
    // The width and the three coefficients need both flags. With success but no width, "x_max" and
    // "y_max" are numbers while "half_width" and "par_a" to "par_c" are null.
    const bool ok = e.Ok(), width = ok && e.HasWidth;
    // Takes doubles only; "max_index" is converted separately below to keep its own type.
    auto number = [](bool known, double v) { return known ? TJson(v) : TJson(); };
    return {{"estimator", key},
            {"caption", e.Caption},
            {"ok", ok},
            {"error_code", e.ErrorCode},
            {"x_max", number(ok, e.XMax)},
            {"y_max", number(ok, e.YMax)},
            {"max_index", ok ? TJson(e.MaxIndex) : TJson()},
            {"half_width", number(width, e.HalfWidth)},
            {"par_a", number(width, e.ParA)},
            {"par_b", number(width, e.ParB)},
            {"par_c", number(width, e.ParC)}};
}

TJson PeakEstimatesJson(const TPeakEstimates& found, int points, std::optional<double> yFrame) {
    TJson j;
    j["points"] = points;
    // Null means that no fraction was given, which differs from a fraction of 0.
    j["y_frame"] = yFrame ? TJson(*yFrame) : TJson();
    j["estimators"] = {PeakEstimateJson("standard", found.Standard),
                       PeakEstimateJson("centroid", found.Centroid),
                       PeakEstimateJson("parabola", found.Parabola)};
    return j;
}

TJson PeakSearchJson(const TPeakSearchResult& r, const TPeakSearchOptions& o) {
    TJson j;
    j["points"] = r.Points;
    j["step"] = r.Step;
    j["noise"] = r.Noise;
    j["typical_fwhm"] = r.TypicalFwhm;
    j["scale"] = r.Scale;
    // The only value taken from the options; the others are results of the search.
    j["min_snr"] = o.MinSnr;
    j["peaks"] = TJson::array();
    for (const TFoundPeak& p : r.Peaks)
        j["peaks"].push_back(
            {{"position", p.Position}, {"height", p.Height}, {"fwhm", p.Fwhm}, {"snr", p.Snr}});
    return j;
}

}  // namespace rp
