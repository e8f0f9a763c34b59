/*
 * Builds the JSON objects of peak, decomposition, series and cell fits from their finished
 * results; nothing is computed here but the spacings of the peak estimators. AddStatistics writes
 * into the caller's object, whereas LineJson returns one that the caller merges with update().
 * Since TJson keeps keys in the order they were set, the order of these calls is the order of the
 * output. A failed fit keeps all its numeric keys, so a reader must look at "status" before using
 * them.
 */
#include "core/json/FitJson.h"

#include "core/common/TextCodec.h"
#include "core/crystallography/Lattice.h"
#include "core/fitting/DecomposeTable.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

// The shape keys of the four single-maximum fits, in the order of their table rows.
const char* const kSingleFitShapes[4] = {"koshi2", "koshi", "koshi2_a", "koshi_a"};

// An estimator of fit-single as its table row gives it: position, spacing, intensity and
// half-width (null where the estimator failed or gives no width).
TJson SingleEstimateJson(const char* key, const TPeakEstimate& e, double lambda) {
    // Numbers of a failed estimator are written as null so that they can't be taken for results.
    // The half-width needs HasWidth as well: an estimator may succeed and still have a null
    // "half_width".
    const bool ok = e.Ok();
    return {{"estimator", key},
            {"caption", e.Caption},
            {"ok", ok},
            {"position", ok ? TJson(e.XMax) : TJson()},
            {"spacing", ok ? TJson(InterplanarSpacing(e.XMax, lambda)) : TJson()},
            {"intensity", ok ? TJson(e.YMax) : TJson()},
            {"half_width", ok && e.HasWidth ? TJson(e.HalfWidth) : TJson()}};
}

// A fit of fit-single: its shape, verdict, the row's spacing, half-width and asymmetry, the
// line's numbers with their errors and the fit's statistics.
TJson SingleFitJson(int which, const TSingleFitResult& r) {
    // `which` is an unchecked index into kSingleFitShapes, so it must be 0 to 3 and follow the
    // order of that array.
    TJson j = {{"shape", ShapeName(kSingleFitShapes[which])},
               {"caption", r.Label},
               {"status", r.Failed() ? "failed" : "good"},
               {"status_text", r.Failed() ? TJson(r.Failure) : TJson()}};
    // Merging appends the line's keys after the four above; a key that both objects have would
    // keep its place and take the line's value.
    j.update(LineJson(r.Line));
    j["spacing"] = r.Spacing;
    j["half_width"] = r.HalfWidth;
    j["asymmetry"] = r.Asymmetry;
    AddStatistics(j, r.Stats);
    return j;
}

}  // namespace

// Adds to whatever `j` already holds and removes nothing. A key that is already there is
// overwritten in place, so callers shouldn't use these names for values of their own.
void AddStatistics(TJson& j, const TFitStatistics& s) {
    j["method"] = MethodName(s.Method);
    j["evaluations"] = s.Evaluations;
    j["iterations"] = s.Iterations;
    j["converged"] = s.Converged;
    // The stop reason is text for people; "converged" is the key for programs to test.
    j["stop_text"] = s.Stop;
    j["mended"] = s.Mended;
    j["points"] = s.Points;
    j["parameters"] = s.FreeParameters;
    j["wssr"] = s.WSSR;
    j["chi2_red"] = s.Chi2Red;
    j["rp"] = s.Rp;
    j["rwp"] = s.Rwp;
}

TJson LineJson(const TLineResult& l) {
    TJson j;
    j["position"] = l.Position;
    j["height"] = l.Height;
    j["fwhm"] = l.Fwhm;
    j["area"] = l.Area;
    j["sigma_position"] = l.SigmaPosition;
    j["sigma_height"] = l.SigmaHeight;
    j["sigma_fwhm"] = l.SigmaFwhm;
    j["sigma_area"] = l.SigmaArea;
    // Entries 0 and 1 are position and height, already written above under fixed keys. With a
    // third parameter named "Width" the loop adds "width" and "sigma_width". A list of two or
    // fewer adds nothing.
    for (size_t k = 2; k < l.Params.size(); ++k) {
        const std::string name = rp::AsciiLower(l.Params[k].Name);
        j[name] = l.Params[k].Value;
        j["sigma_" + name] = l.Params[k].Sigma;
    }
    // This scan starts from entry 0, so position and height are reported too when they end on a
    // bound. The names are lowered in the same way as the keys above, so they can be matched. The
    // array is empty, not absent, when no parameter is at a bound.
    TJson bound = TJson::array();
    for (const TParamEstimate& p : l.Params)
        if (p.AtBound) bound.push_back(rp::AsciiLower(p.Name));
    j["at_bound"] = bound;
    return j;
}

// Writes its lines out by hand because TSeriesLine is a different type from the TLineResult that
// LineJson takes. Series lines have no "at_bound".
TJson SeriesRowJson(const TSeriesRow& r) {
    TJson j;
    j["index"] = r.Index;
    j["file"] = r.File;
    j["status"] = PatternStatusKey(r.Status);
    j["status_text"] = r.Message.empty() ? TJson() : TJson(r.Message);
    j["run_in"] = r.RunIn;
    // Set before the loop so that a row without lines still has an empty array.
    j["lines"] = TJson::array();
    for (const TSeriesLine& l : r.Lines) {
        TJson line = {{"position", l.Position},
                      {"height", l.Height},
                      {"fwhm", l.Fwhm},
                      {"area", l.Area},
                      {"sigma_position", l.SigmaPosition},
                      {"sigma_height", l.SigmaHeight},
                      {"sigma_fwhm", l.SigmaFwhm},
                      {"sigma_area", l.SigmaArea}};
        for (const TSeriesValue& p : l.Params) {
            // The name is used as it stands, without the lowering that LineJson does, so the case
            // of the key is that of the series result.
            line[p.Name] = p.Value;
            line["sigma_" + p.Name] = p.Sigma;
        }
        j["lines"].push_back(line);
    }
    j["background"] = JsonNumbers(r.Background);
    j["sigma_background"] = JsonNumbers(r.SigmaBackground);
    j["wssr"] = r.Wssr;
    j["chi2_red"] = r.Chi2Red;
    j["rp"] = r.Rp;
    j["rwp"] = r.Rwp;
    j["points"] = r.Points;
    j["evaluations"] = r.Evaluations;
    return j;
}

TJson SingleMaxJson(const TSingleMaxMeasure& m, const std::string& anode, double lambda, int points,
                    const std::string& method) {
    const TSingleMaxResult& r = m.Result;
    TJson j;
    j["anode"] = anode;
    j["lambda"] = lambda;
    j["points"] = points;
    j["method"] = MethodName(method);
    // The elements are objects, not key and value pairs, so the braces make an array. Its order
    // differs from that of PeakEstimatesJson, which puts the centroid before the parabola; readers
    // should go by "estimator", not by index.
    j["estimators"] = {SingleEstimateJson("standard", r.Max, lambda),
                       SingleEstimateJson("parabola", r.Parabola, lambda),
                       SingleEstimateJson("centroid", r.Centroid, lambda)};
    j["fits"] = TJson::array();
    // A fit that did not run leaves no entry, so an index in "fits" does not identify the shape:
    // if only fits 0 and 2 ran, the second entry is that of "koshi2_a". The original `i` is passed
    // on to keep the shape right.
    for (int i = 0; i < 4; ++i)
        if (r.Fits[i].Done) j["fits"].push_back(SingleFitJson(i, r.Fits[i]));
    // The memo's lines name the table's two-line header ("Положение\r\nПика"): one line each,
    // as the command's text gives them.
    std::vector<std::string> memo = m.Memo;
    // Works on the copy, leaving the measurement untouched. Each pass replaces one line break by a
    // space, so the search ends when none is left.
    for (std::string& l : memo)
        for (size_t p; (p = l.find("\r\n")) != std::string::npos;) l.replace(p, 2, " ");
    j["memo_text"] = JsonTexts(memo);
    return j;
}

TJson DecomposeJson(const TDecomposeRun& run, const std::string& shapeKey,
                    const std::string& backgroundKind, bool protocol) {
    const TDecomposeResult& r = run.Result;
    TJson j;
    j["shape"] = ShapeName(shapeKey);
    j["caption"] = CaptionLine(run.MethodCaption);
    j["status"] = r.Failed() ? "failed" : "good";
    // Null on success, so the failure text is present exactly when "status" is "failed".
    j["status_text"] = r.Failed() ? TJson(r.Failure) : TJson();
    j["target"] = run.Target;
    AddStatistics(j, r.Stats);
    j["background_kind"] = backgroundKind;
    j["lines"] = TJson::array();
    // Each line takes its shape from the model, as lines may differ in shape. The bound check
    // covers a model with fewer lines than the result; the shape asked for is used then.
    for (size_t k = 0; k < r.Lines.size(); ++k) {
        TJson line = {{"line", k + 1}};
        line["shape"] = ShapeName(k < r.Model.Lines.size() ? r.Model.Lines[k].Shape : shapeKey);
        line.update(LineJson(r.Lines[k]));
        j["lines"].push_back(line);
    }
    j["background"] = JsonNumbers(r.Background);
    j["sigma_background"] = JsonNumbers(r.SigmaBackground);
    // Without the flag the key is left out altogether; with it, a run without steps gives an empty
    // array.
    if (protocol) {
        j["protocol"] = TJson::array();
        for (const auto& [step, target] : run.Steps)
            j["protocol"].push_back({{"step", step}, {"target", target}});
    }
    return j;
}

// `phases` must be the list that the fit's line indices refer to, in the same order.
TJson CellFitJson(const TCellFitResult& r, const std::vector<TPhase>& phases,
                  const std::string& shapeKey, double lambda) {
    TJson j;
    j["shape"] = ShapeName(shapeKey);
    j["status"] = r.Failed() ? "failed" : "good";
    j["status_text"] = r.Failed() ? TJson(r.Failure) : TJson();
    j["lambda"] = lambda;
    AddStatistics(j, r.Stats);
    j["phases"] = TJson::array();
    for (const TPhaseResult& p : r.Phases) {
        TJson phase = {{"name", p.Name}, {"system", CrystalSystemKey(p.System)}};
        for (const TCellParamResult& c : p.Params) {
            // The parameter's own name becomes the key: one named "a" gives "a" and "sigma_a"
            // beside "name" and "system".
            phase[c.Name] = c.Value;
            phase["sigma_" + c.Name] = c.Sigma;
        }
        j["phases"].push_back(phase);
    }
    j["zero_shift"] = r.ZeroShift;
    j["sigma_zero_shift"] = r.SigmaZeroShift;
    j["lines"] = TJson::array();
    for (const TCellLine& l : r.Lines) {
        // The phase index is not range-checked. The line's name comes from `phases`, while the
        // objects in "phases" above take theirs from the result.
        TJson line = {{"phase", phases[size_t(l.Phase)].Name},
                      {"hkl", {l.Hkl.H, l.Hkl.K, l.Hkl.L}},
                      {"d", l.Spacing},
                      {"shares_with", l.SharedWith}};
        // Merged last, so "phase", "hkl", "d" and "shares_with" come ahead of the fitted numbers.
        line.update(LineJson(l.Line));
        j["lines"].push_back(line);
    }
    j["background"] = JsonNumbers(r.Background);
    j["sigma_background"] = JsonNumbers(r.SigmaBackground);
    return j;
}

}  // namespace rp
