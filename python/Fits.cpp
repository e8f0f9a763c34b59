// rprofile.fit_single, decompose, fit_series and fit_cell: the fits of rprofile-cli
// fit-single, decompose, fit-series and fit-cell on numpy arrays, with the same defaults, so
// the same start gives the same numbers.
#include <pybind11/stl.h>

#include "Convert.h"
#include "Module.h"
#include "core/common/Error.h"
#include "core/crystallography/CellFit.h"
#include "core/crystallography/Phases.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/SingleMaxFit.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/FitJson.h"
#include "core/series/SeriesFit.h"
#include "core/series/SeriesResult.h"

namespace rppy {

namespace {

// The profile with its deviations for the weights "column".
rp::TLoadedProfile FitProfile(const Array& x, const Array& y, const py::object& sigma, int weight,
                              double wavelength = 0) {
    if (weight == rp::wtColumn && sigma.is_none())
        throw rp::Error("weight 'column' needs sigma, the standard deviations of y");
    return Profile(x, y, weight == rp::wtColumn ? sigma : py::none(), wavelength);
}

// The anode of a fit: the one named, else that of the profile's wavelength, else Cu.
const rp::TAnodeRec& AnodeFor(const py::object& anode, double wavelength) {
    const rp::TAnodeRec* own = rp::AnodeOfWavelength(wavelength);
    return FindAnode(!anode.is_none() ? py::cast<std::string>(anode) : own ? own->Name : "Cu");
}

py::dict FitSingle(const Array& x, const Array& y, const py::object& anode,
                   const std::string& method, const std::string& weight, const py::object& sigma,
                   double wavelength) {
    if (!anode.is_none()) FindAnode(py::cast<std::string>(anode));  // a bad name fails first
    rp::TSingleMaxOptions options;
    options.Method = method == "hj" ? "opti" : method;
    if (options.Method != "opti" && options.Method != "lm")
        throw rp::Error("unknown method '" + method + "' (hj|lm)");
    options.Weight = WeightOf(weight);
    rp::TLoadedProfile p = FitProfile(x, y, sigma, options.Weight, wavelength);
    options.Sigma = p.Sigma;
    rp::TKV_GetXYBuffer xy;
    IntoArray(xy, std::move(p));
    const rp::TAnodeRec& a = AnodeFor(anode, xy.FWavelength);
    const double lambda = rp::GetLalfa1(a.Z);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    fit.SetOptions(options);
    rp::TStringGrid table = rp::SingleMaxTable();
    std::vector<std::string> memo;
    if (!fit.Refresh(table, memo, lambda, '.'))
        throw rp::Error("the maximum could not be located (error code " +
                        std::to_string(fit.CalcMaxSt.ErrorCode()) + ")");
    const rp::TSingleMaxResult& r = fit.Result();
    py::list fits;
    for (int i = 0; i < 4; ++i) {
        const rp::TSingleFitResult& f = r.Fits[i];
        if (!f.Done) continue;
        py::dict d = LineDict(f.Line);
        d["shape"] = f.Label;
        d["spacing"] = f.Spacing;
        d["asymmetry"] = f.Asymmetry;
        d["status"] = f.Failed() ? "failed" : "good";
        d["message"] = f.Failure;
        PutStats(d, f.Stats);
        fits.append(d);
    }
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        rows.emplace_back();
        for (int c = 0; c < table.ColCount(); ++c) rows.back().push_back(table.Cell(c, row));
    }
    py::dict d;
    d["anode"] = a.Name;
    d["lambda"] = lambda;
    d["points"] = xy.Count();
    d["table"] = rows;
    d["fits"] = fits;
    d["memo"] = memo;
    return d;
}

py::dict Decompose(const Array& x, const Array& y, const py::object& lines,
                   const std::string& shape, const std::string& method,
                   const py::object& iterations, double minStep, double startStep, double error,
                   const std::string& background, const py::object& backgroundStart,
                   const std::string& weight, const py::object& sigma) {
    rp::TDecomposeOptions o;
    o.Method = method;
    bool known = false;
    for (const rp::TDecomposeChoice& c : rp::DecomposeMethods()) known = known || method == c.key;
    if (!known) throw rp::Error("unknown method '" + method + "' (opti|opti46|opti108|lm)");
    const long long n = iterations.is_none() ? (method == "lm" ? 200 : o.Iterations)
                                             : py::cast<long long>(iterations);
    if (n < 1 || n > 100000000) throw rp::Error("iterations must be a positive number");
    o.Iterations = static_cast<int>(n);
    o.MinStep = minStep;
    o.StartStep = startStep;
    o.Error = error;
    o.Weight = WeightOf(weight);
    const int order = BackgroundOf(background);
    rp::TFitModel start = ModelOfLines(lines, shape);
    std::vector<double> bgStart;
    if (!backgroundStart.is_none()) {
        bgStart = py::cast<std::vector<double>>(backgroundStart);
        if (static_cast<int>(bgStart.size()) != order)
            throw rp::Error("background_start needs " + std::to_string(order) +
                            " coefficients for the background " + background);
    }
    start.Background = rp::ModelBackground(order, bgStart);

    rp::TLoadedProfile p = FitProfile(x, y, sigma, o.Weight);
    std::vector<double> s = p.Sigma;
    rp::TKV_GetXYBuffer xy;
    IntoArray(xy, std::move(p));
    rp::TDecomposeFit fit;
    fit.SetData(&xy);
    fit.SetSigma(s);
    const rp::TDecomposeResult r = fit.Fit(start, o);
    // The relative target of the end point, as the command reports it.
    fit.SetModel(r.Model);
    const double target =
        fit.Target(std::vector<double>(static_cast<size_t>(fit.VectorLength()), 1.0));
    rp::TKV_GetXYBuffer model("Модельный"), residual("Невязка");
    fit.UpdateGraph(model, residual, {});

    py::dict d;
    d["status"] = r.Failed() ? "failed" : "good";
    d["message"] = r.Failure;
    d["target"] = target;
    PutStats(d, r.Stats);
    py::list out;
    for (size_t k = 0; k < r.Lines.size(); ++k) {
        py::dict l = LineDict(r.Lines[k]);
        l["shape"] = r.Model.Lines[k].Shape;
        out.append(l);
    }
    d["lines"] = out;
    d["background"] = NumpyArray(r.Background);
    d["sigma_background"] = NumpyArray(r.SigmaBackground);
    d["model"] = ArrayDict(model);
    d["residual"] = ArrayDict(residual);
    return d;
}

py::list FitSeries(const std::vector<std::string>& files, const py::object& lines,
                   const std::string& shape, const std::string& method,
                   const std::string& background, const std::string& weight, int iterations,
                   const py::object& range, bool reverse, int jobs, int block,
                   const py::object& columns) {
    rp::TSeriesFitOptions o;
    o.Shape = shape;
    o.Method = method;
    o.Background = BackgroundOf(background);
    o.Weight = rp::FindWeightKey(weight);
    if (o.Weight != rp::wtOne && o.Weight != rp::wtSqrt)
        throw rp::Error("unknown weight '" + weight + "' (one|sqrt)");
    if (iterations < 0) throw rp::Error("iterations must be a positive number");
    o.Iterations = iterations;
    if (!range.is_none()) {
        const std::vector<double> r = py::cast<std::vector<double>>(range);
        if (r.size() != 2) throw rp::Error("range takes (A, B)");
        o.HasRange = true;
        o.RangeMin = r[0];
        o.RangeMax = r[1];
    }
    rp::CheckSeriesOptions(o);
    if (files.empty()) throw rp::Error("no pattern files");
    if (block < 1) throw rp::Error("block counts from 1");
    rp::TLoadOptions load;
    load.Block = block - 1;
    if (!columns.is_none()) {
        const std::vector<int> c = py::cast<std::vector<int>>(columns);
        if (c.size() != 2) throw rp::Error("columns takes (X, Y)");
        load.Columns.X = c[0];
        load.Columns.Y = c[1];
    }
    rp::TSeriesPlan plan;
    plan.Reverse = reverse;
    plan.Jobs = static_cast<unsigned>(std::max(1, jobs));
    const rp::TFitModel start = ModelOfLines(lines, shape);
    std::vector<rp::TSeriesRow> rows;
    {
        py::gil_scoped_release free;
        rp::FitSeries(
            files, start, o, plan,
            [&load](rp::TKV_GetXY& xy, const std::string& file) {
                IntoArray(xy, rp::LoadProfileFile(file, load));
            },
            [&rows](const rp::TSeriesRow& r) { rows.push_back(r); });
    }
    // Each row as the command's JSON line gives it.
    py::object json = py::module_::import("json");
    py::list out;
    for (const rp::TSeriesRow& r : rows)
        out.append(json.attr("loads")(rp::JsonText(rp::SeriesRowJson(r))));
    return out;
}

py::dict FitCell(const Array& x, const Array& y, const std::string& phases,
                 const py::object& lambda, const py::object& anode, const std::string& shape,
                 bool zeroShift, bool freeMixing, const std::string& background,
                 const std::string& weight, const py::object& sigma, double startHeight,
                 double startFwhm, int iterations, double wavelength) {
    if (!anode.is_none() && !lambda.is_none()) throw rp::Error("give lambda or anode, not both");
    rp::TCellFitOptions o;
    CheckShape(shape);
    o.Shape = shape;
    o.ZeroShift = zeroShift;
    o.FreeMixing = freeMixing;
    o.Background = BackgroundOf(background);
    o.Weight = WeightOf(weight);
    if (startHeight < 0 || !(startFwhm > 0))
        throw rp::Error("start_height must not be negative, start_fwhm must be positive");
    if (iterations < 1 || iterations > 100000)
        throw rp::Error("iterations must be a positive number");
    o.StartHeight = startHeight;
    o.StartFwhm = startFwhm;
    o.MaxIterations = iterations;
    // A phase text of several lines, or the name of a phase file.
    const std::vector<rp::TPhase> cells = phases.find('\n') != std::string::npos
                                              ? rp::ParsePhases(phases, "phases")
                                              : rp::LoadPhases(phases);
    const rp::TLoadedProfile p = FitProfile(x, y, sigma, o.Weight, wavelength);
    if (!lambda.is_none()) {
        o.Lambda = py::cast<double>(lambda);
        if (!(o.Lambda > 0)) throw rp::Error("lambda must be positive");
    } else {
        o.Lambda = rp::GetLalfa1(AnodeFor(anode, wavelength).Z);
    }
    const rp::TCellFitResult r = rp::FitCell(p.X, p.Y, p.Sigma, cells, o);
    py::dict d;
    d["status"] = r.Failed() ? "failed" : "good";
    d["message"] = r.Failure;
    d["lambda"] = o.Lambda;
    PutStats(d, r.Stats);
    py::list phaseList;
    for (const rp::TPhaseResult& ph : r.Phases) {
        py::dict e;
        e["name"] = ph.Name;
        e["system"] = rp::CrystalSystemKey(ph.System);
        for (const rp::TCellParamResult& c : ph.Params) {
            e[py::str(c.Name)] = c.Value;
            e[py::str("sigma_" + c.Name)] = c.Sigma;
        }
        phaseList.append(e);
    }
    d["phases"] = phaseList;
    d["zero_shift"] = r.ZeroShift;
    d["sigma_zero_shift"] = r.SigmaZeroShift;
    py::list lineList;
    for (const rp::TCellLine& l : r.Lines) {
        py::dict e = LineDict(l.Line);
        e["phase"] = cells[size_t(l.Phase)].Name;
        e["hkl"] = py::make_tuple(l.Hkl.H, l.Hkl.K, l.Hkl.L);
        e["d"] = l.Spacing;
        lineList.append(e);
    }
    d["lines"] = lineList;
    d["background"] = NumpyArray(r.Background);
    d["sigma_background"] = NumpyArray(r.SigmaBackground);
    d["x"] = NumpyArray(r.X);
    d["model"] = NumpyArray(r.Model);
    return d;
}

}  // namespace

void AddFitFunctions(py::module_& m) {
    using namespace pybind11::literals;
    m.def("fit_single", &FitSingle, "x"_a, "y"_a, "anode"_a = py::none(), "method"_a = "hj",
          "weight"_a = "one", "sigma"_a = py::none(), "wavelength"_a = 0.0,
          "A single maximum: the estimators' table and the four Cauchy-type fits (method hj "
          "or lm), each with its line, spacing, statistics and verdict.");
    m.def("decompose", &Decompose, "x"_a, "y"_a, "lines"_a, "shape"_a = rp::kDecomposeDefaultShape,
          "method"_a = "opti", "iterations"_a = py::none(), "min_step"_a = 1e-5,
          "start_step"_a = 0.1, "error"_a = 1e-8, "background"_a = "none",
          "background_start"_a = py::none(), "weight"_a = "one", "sigma"_a = py::none(),
          "Decomposition into lines, each a tuple (position, height, width, ...) or a dict "
          "(position, height, width, the shape's other parameters, shape, fixed): a dict of "
          "status, message, target, the statistics (wssr, chi2_red, rp, rwp, ...), lines "
          "with their values and standard errors, background, sigma_background, model and "
          "residual.");
    m.def("fit_series", &FitSeries, "files"_a, "lines"_a, "shape"_a = "koshi15", "method"_a = "lm",
          "background"_a = "none", "weight"_a = "one", "iterations"_a = 0, "range"_a = py::none(),
          "reverse"_a = false, "jobs"_a = 1, "block"_a = 1, "columns"_a = py::none(),
          "A series of patterns fitted in order, each from the one before: one dict per "
          "pattern (index, file, status, lines, background, wssr, chi2_red, rp, rwp, ...).");
    m.def("fit_cell", &FitCell, "x"_a, "y"_a, "phases"_a, "lambda_"_a = py::none(),
          "anode"_a = py::none(), "shape"_a = "pvoigt", "zero_shift"_a = false,
          "free_mixing"_a = false, "background"_a = "none", "weight"_a = "one",
          "sigma"_a = py::none(), "start_height"_a = 0.0, "start_fwhm"_a = 0.3,
          "iterations"_a = 200, "wavelength"_a = 0.0,
          "A whole pattern with line positions tied to the phases' cells (a phase file or its "
          "text): status, message, cells with standard errors, zero shift, lines, statistics "
          "and the model.");
}

}  // namespace rppy
