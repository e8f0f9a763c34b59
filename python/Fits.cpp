// rprofile.fit_single, decompose, fit_series and fit_cell: the fits of rprofile-cli
// fit-single, decompose, fit-series and fit-cell on numpy arrays, with the same defaults, so
// the same start gives the same numbers.
#include <pybind11/stl.h>

#include <filesystem>

#include "Convert.h"
#include "Module.h"
#include "core/common/Error.h"
#include "core/crystallography/CellFit.h"
#include "core/crystallography/Phases.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/SingleMaxFit.h"
#include "core/fitting/SumModel.h"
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
    // A sigma given with another weight is dropped here unread, so its length and values are not
    // checked and the profile's Sigma stays empty.
    if (weight == rp::wtColumn && sigma.is_none())
        throw rp::Error("weight 'column' needs sigma, the standard deviations of y");
    return Profile(x, y, weight == rp::wtColumn ? sigma : py::none(), wavelength);
}

// The anode of a fit: the one named, else that of the profile's wavelength, else Cu.
const rp::TAnodeRec& AnodeFor(const py::object& anode, double wavelength) {
    return !anode.is_none() ? FindAnode(py::cast<std::string>(anode))
                            : rp::AnodeOrCopper(wavelength);
}

// The key of a method of fit_single, decompose and fit_series.
std::string FitMethod(const std::string& name) {
    // The list holds table keys, while callers usually pass names; MethodKeyOf resolves "hj" and
    // the like before comparing.
    return MethodKeyOf(name, {"opti", "opti46", "opti108", "lm"});
}

// Options are settled first, then the points go through FitProfile and IntoArray into xy, which
// MeasureSingleMax reads. The wavelength serves only to pick the anode when none is named: the
// lambda in use is the one looked up for that anode, not the number the caller passed.
py::dict FitSingle(const Array& x, const Array& y, const py::object& anode,
                   const std::string& method, const std::string& weight, const py::object& sigma,
                   const py::object& wavelength) {
    if (!anode.is_none()) FindAnode(py::cast<std::string>(anode));  // a bad name fails first
    rp::TSingleMaxOptions options;
    options.Method = FitMethod(method);
    options.Weight = WeightOf(weight);
    rp::TLoadedProfile p = FitProfile(x, y, sigma, options.Weight, NumberOrZero(wavelength));
    // Copied from the ordered profile and not from the argument, so the deviations match the
    // points in xy; it has to come before p is moved below.
    options.Sigma = p.Sigma;
    rp::TKV_GetXYBuffer xy;
    IntoArray(xy, std::move(p));
    const rp::TAnodeRec& a = AnodeFor(anode, xy.FWavelength);
    const double lambda = rp::GetLalfa1(a.Z);
    const rp::TSingleMaxMeasure measure = rp::MeasureSingleMax(xy, options, lambda);
    return DictOf(rp::SingleMaxJson(measure, a.Name, lambda, xy.Count(), options.Method));
}

// Arguments are checked and the start model built before the arrays are looked at, so a wrong
// option is reported ahead of a wrong profile. RunDecomposition then works on xy from start and
// fills model and residual through the pointers; the two curves are added to the dict made from
// DecomposeJson.
py::dict Decompose(const Array& x, const Array& y, const py::object& lines,
                   const std::string& shape, const std::string& method,
                   const py::object& iterations, double minStep, double startStep, double error,
                   const std::string& background, const py::object& backgroundStart,
                   const std::string& weight, const py::object& sigma, bool protocol) {
    rp::TDecomposeOptions o;
    o.Method = FitMethod(method);
    // None means 200 for "lm" and the option's own default for the other methods. Held as long
    // long, a number such as 3000000000 reaches the range check and gets its message, instead of
    // failing in the conversion to int.
    const long long n = iterations.is_none() ? (o.Method == "lm" ? 200 : o.Iterations)
                                             : py::cast<long long>(iterations);
    if (n < 1 || n > 100000000) throw rp::Error("iterations must be a positive number");
    o.Iterations = static_cast<int>(n);
    // As the command: a start step that is not positive stops the search where it began.
    if (!(startStep > 0)) throw rp::Error("start_step must be positive");
    // Written as negated comparisons so that NaN is refused too: NaN >= 0 is false. Zero is
    // accepted for both.
    if (!(minStep >= 0) || !(error >= 0))
        throw rp::Error("min_step and error must not be negative");
    o.MinStep = minStep;
    o.StartStep = startStep;
    o.Error = error;
    o.Protocol = protocol ? 1 : 0;
    o.Weight = WeightOf(weight);
    const int order = BackgroundOf(background);
    const std::string shapeKey = ShapeKeyOf(shape);
    rp::TFitModel start = ModelOfLines(lines, shapeKey);
    std::vector<double> bgStart;
    if (!backgroundStart.is_none()) {
        bgStart = py::cast<std::vector<double>>(backgroundStart);
        // The order doubles as the number of coefficients: order 2 wants exactly two values, and
        // order 0 accepts only an empty list. With None the list stays empty and skips this check.
        if (static_cast<int>(bgStart.size()) != order)
            throw rp::Error("background_start needs " + std::to_string(order) +
                            " coefficients for the background " + background);
    }
    start.Background = rp::ModelBackground(order, bgStart);

    rp::TLoadedProfile p = FitProfile(x, y, sigma, o.Weight);
    const std::vector<double> s = p.Sigma;
    rp::TKV_GetXYBuffer xy;
    IntoArray(xy, std::move(p));
    rp::TKV_GetXYBuffer model, residual;
    const rp::TDecomposeRun run = rp::RunDecomposition(xy, s, start, o, &model, &residual);
    py::dict d = DictOf(rp::DecomposeJson(run, shapeKey, rp::BackgroundKey(order), protocol));
    d["model"] = ArrayDict(model);
    d["residual"] = ArrayDict(residual);
    return d;
}

// Unlike the other fits, this one takes file names and loads the patterns while it runs.
// Everything that comes from Python is turned into C++ values first, the series then runs without
// the interpreter lock, and the collected rows become dicts once the lock is back.
py::list FitSeries(const std::vector<std::string>& files, const py::object& lines,
                   const std::string& shape, const std::string& method,
                   const std::string& background, const std::string& weight, int iterations,
                   const py::object& range, bool reverse, int jobs, int block,
                   const py::object& columns) {
    rp::TSeriesFitOptions o;
    o.Shape = ShapeKeyOf(shape);
    o.Method = FitMethod(method);
    o.Background = BackgroundOf(background);
    // WeightOf is bypassed because it would let "column" through; here that weight and an unknown
    // key, which gives a negative number, end in the same error.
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
    // Placed after the range so that it sees every option set, and ahead of any file being read.
    rp::CheckSeriesOptions(o);
    if (files.empty()) throw rp::Error("no pattern files");
    if (block < 1) throw rp::Error("block counts from 1");
    rp::TLoadOptions load;
    // Python callers count blocks from 1 and the loader from 0, so block 1 becomes 0; the check
    // above keeps -1 from reaching it.
    load.Block = block - 1;
    if (!columns.is_none()) {
        const std::vector<int> c = py::cast<std::vector<int>>(columns);
        if (c.size() != 2) throw rp::Error("columns takes (X, Y)");
        load.Columns.X = c[0];
        load.Columns.Y = c[1];
    }
    rp::TSeriesPlan plan;
    plan.Reverse = reverse;
    // The maximum is taken before the cast, as -1 would otherwise turn into 4294967295 jobs; 0 and
    // negative numbers run as one job.
    plan.Jobs = static_cast<unsigned>(std::max(1, jobs));
    const rp::TFitModel start = ModelOfLines(lines, o.Shape);
    std::vector<rp::TSeriesRow> rows;
    {
        // Nothing inside this block may touch a Python object: load, files, start and rows are
        // plain C++ data. The row callback takes no lock, so it relies on being called by one
        // thread at a time. The block's end takes the interpreter lock again, also when an
        // exception leaves it.
        py::gil_scoped_release free;
        rp::FitSeries(
            files, start, o, plan,
            [&load](rp::TKV_GetXY& xy, const std::string& file) {
                IntoArray(xy, rp::LoadProfileFile(file, load));
            },
            [&rows](const rp::TSeriesRow& r) { rows.push_back(r); });
    }
    // Each row as the command's JSON line gives it.
    py::list out;
    for (const rp::TSeriesRow& r : rows) out.append(DictOf(rp::SeriesRowJson(r)));
    return out;
}

// The points go to rp::FitCell as vectors, with no XY array between. Lambda is settled in this
// order: the lambda argument, the named anode, the anode for the wavelength, and else copper.
py::dict FitCell(const Array& x, const Array& y, const std::string& phases,
                 const py::object& lambda, const py::object& anode, const std::string& shape,
                 bool zeroShift, bool freeMixing, const std::string& background,
                 const std::string& weight, const py::object& sigma, double startHeight,
                 double startFwhm, int iterations, const py::object& wavelength) {
    if (!anode.is_none() && !lambda.is_none()) throw rp::Error("give lambda or anode, not both");
    rp::TCellFitOptions o;
    o.Shape = ShapeKeyOf(shape);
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
    // The text of a phase file when it is one (a line holds "a="), else the file's name.
    const bool text = phases.find('\n') != std::string::npos ||
                      (phases.find('=') != std::string::npos && !std::filesystem::exists(phases));
    const std::vector<rp::TPhase> cells =
        text ? rp::ParsePhases(phases, "phases") : rp::LoadPhases(phases);
    const rp::TLoadedProfile p = FitProfile(x, y, sigma, o.Weight, NumberOrZero(wavelength));
    if (!lambda.is_none()) {
        o.Lambda = py::cast<double>(lambda);
        if (!(o.Lambda > 0)) throw rp::Error("lambda must be positive");
    } else {
        o.Lambda = rp::GetLalfa1(AnodeFor(anode, NumberOrZero(wavelength)).Z);
    }
    const rp::TCellFitResult r = rp::FitCell(p.X, p.Y, p.Sigma, cells, o);
    py::dict d = DictOf(rp::CellFitJson(r, cells, o.Shape, o.Lambda));
    // x is taken from the result along with the model, so that the two arrays pair up point by
    // point even if the fit used fewer points than were given.
    d["x"] = NumpyArray(r.X);
    d["model"] = NumpyArray(r.Model);
    return d;
}

}  // namespace

// pybind11 ties these names and defaults to the C++ parameters by position, so they must keep the
// order of each function's signature. A default goes through the same checks as a passed value.
void AddFitFunctions(py::module_& m) {
    using namespace pybind11::literals;
    m.def("fit_single", &FitSingle, "x"_a, "y"_a, "anode"_a = py::none(), "method"_a = "hj",
          "weight"_a = "one", "sigma"_a = py::none(), "wavelength"_a = py::none(),
          "A single maximum as rprofile-cli fit-single --json gives it (method hj, nm, powell "
          "or lm): a dict of anode, lambda, points, method, estimators (standard, parabola, "
          "centroid), fits (the four Cauchy-type fits that ran, each with shape, caption, "
          "status, status_text, the line's numbers and standard errors, spacing, half_width, "
          "asymmetry and the statistics) and memo_text.");
    m.def("decompose", &Decompose, "x"_a, "y"_a, "lines"_a,
          "shape"_a = rp::ShapeName(rp::kDecomposeDefaultShape), "method"_a = "hj",
          "iterations"_a = py::none(), "min_step"_a = 1e-5, "start_step"_a = 0.1, "error"_a = 1e-8,
          "background"_a = "none", "background_start"_a = py::none(), "weight"_a = "one",
          "sigma"_a = py::none(), "protocol"_a = false,
          "Decomposition into lines, each a tuple (position, height, width, ...) or a dict "
          "(position, height, width, the shape's other parameters, shape, fixed), as "
          "rprofile-cli decompose --json gives it: a dict of shape, caption, status, "
          "status_text, target, the statistics (method, evaluations, wssr, chi2_red, rp, rwp, "
          "...), background_kind, lines (line, shape, position, height, fwhm, area, the "
          "shape's own parameters, each with its sigma_, at_bound), background, "
          "sigma_background (with protocol=True also protocol: [{step, target}]), and the "
          "curves model and residual {x, y}. Shapes and methods by their names (gauss, "
          "lorentzian, pvoigt, ...; hj, nm, powell, lm) or the tables' keys.");
    m.def("fit_series", &FitSeries, "files"_a, "lines"_a,
          "shape"_a = rp::ShapeName(rp::kDecomposeDefaultShape), "method"_a = "lm",
          "background"_a = "none", "weight"_a = "one", "iterations"_a = 0, "range"_a = py::none(),
          "reverse"_a = false, "jobs"_a = 1, "block"_a = 1, "columns"_a = py::none(),
          "A series of patterns fitted in order, each from the one before: one dict per "
          "pattern as rprofile-cli fit-series --json gives it (index, file, status, "
          "status_text, run_in, lines, background, sigma_background, wssr, chi2_red, rp, rwp, "
          "points, evaluations).");
    // The argument is called lambda_ because lambda is a reserved word in Python.
    m.def("fit_cell", &FitCell, "x"_a, "y"_a, "phases"_a, "lambda_"_a = py::none(),
          "anode"_a = py::none(), "shape"_a = "pvoigt", "zero_shift"_a = false,
          "free_mixing"_a = false, "background"_a = "none", "weight"_a = "one",
          "sigma"_a = py::none(), "start_height"_a = 0.0, "start_fwhm"_a = 0.3,
          "iterations"_a = 200, "wavelength"_a = py::none(),
          "A whole pattern with line positions tied to the phases' cells (a phase file or its "
          "text, one phase a line), as rprofile-cli fit-cell --json gives it: shape, status, "
          "status_text, "
          "lambda, the statistics, phases (each cell parameter with its sigma_), zero_shift, "
          "sigma_zero_shift, lines (phase, hkl, d, shares_with, the line's numbers), "
          "background, sigma_background, and the fitted points x with the model there.");
}

}  // namespace rppy
