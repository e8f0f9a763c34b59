/*
 * Takes one pattern from a start model through the decomposition fit and turns the outcome into a
 * series row. The series options are translated into the decomposition's own, the points are
 * wrapped in a buffer for it, and the result is copied field by field. Shape parameter names and
 * the names in a row's lines follow one rule (skip the two lead parameters, lower the case), so
 * both give the same columns. Nothing is kept between calls.
 */
#include "core/series/PatternFit.h"

#include <algorithm>

#include "core/common/Error.h"
#include "core/common/TextCodec.h"
#include "core/fitting/DecomposeFit.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

// The shape's position and height (its centre and height) come first in its parameters; the
// series reports them as position and height, the rest under their own names.
constexpr size_t kLeadParams = 2;

}  // namespace

std::vector<std::string> ShapeParamNames(const std::string& shapeKey) {
    const TShapeEntry* e = FindShapeKey(shapeKey);
    if (!e) throw Error("unknown shape \"" + shapeKey + "\" (" + ShapeKeys() + ")");
    std::vector<std::string> names;
    for (size_t j = kLeadParams; j < e->Params.size(); ++j)
        names.push_back(AsciiLower(e->Params[j].Name));
    return names;
}

TDecomposeResult FitPattern(const TFitModel& start, const std::vector<double>& x,
                            const std::vector<double>& y, const TSeriesFitOptions& options,
                            const TProgressSink& progress) {
    TDecomposeOptions o;
    o.Method = options.Method;
    o.Iterations = options.Iterations > 0 ? options.Iterations : (o.Method == "lm" ? 200 : 4000);
    o.MinStep = options.MinStep;
    o.StartStep = options.StartStep;
    o.Error = options.Error;
    o.Weight = options.Weight;
    TKV_GetXYBuffer data(x, y);
    TDecomposeFit fit;
    // The fit is handed a pointer, so the buffer has to live until Fit returns.
    fit.SetData(&data);
    return fit.Fit(start, o, progress);
}

TSeriesRow PatternRow(const TDecomposeResult& r, const std::string& file, size_t index) {
    TSeriesRow p;
    p.Index = index;
    p.File = file;
    // Only good or failed is decided here; a jump depends on earlier patterns, which the series
    // fitter holds.
    p.Status = r.Failed() ? TPatternStatus::Failed : TPatternStatus::Good;
    p.Message = r.Failure;
    p.Points = r.Stats.Points;
    p.Evaluations = r.Stats.Evaluations;
    p.Wssr = r.Stats.WSSR;
    p.Chi2Red = r.Stats.Chi2Red;
    p.Rp = r.Stats.Rp;
    p.Rwp = r.Stats.Rwp;
    p.Background = r.Background;
    p.SigmaBackground = r.SigmaBackground;
    for (const TLineResult& lr : r.Lines) {
        TSeriesLine l;
        l.Position = lr.Position;
        l.Height = lr.Height;
        l.Fwhm = lr.Fwhm;
        l.Area = lr.Area;
        l.SigmaPosition = lr.SigmaPosition;
        l.SigmaHeight = lr.SigmaHeight;
        l.SigmaFwhm = lr.SigmaFwhm;
        l.SigmaArea = lr.SigmaArea;
        // Starts at 2 because position and height have their own fields: a line with four
        // parameters adds two entries.
        for (size_t j = kLeadParams; j < lr.Params.size(); ++j)
            l.Params.push_back(
                {AsciiLower(lr.Params[j].Name), lr.Params[j].Value, lr.Params[j].Sigma});
        p.Lines.push_back(std::move(l));
    }
    return p;
}

}  // namespace rp
