// rprofile.load, the processing steps, the peak estimators and the peak search: the work of
// rprofile-cli info/convert, smooth, background, doublet, wavelet, peak-estimate and
// find-peaks, on numpy arrays.
#include <pybind11/stl.h>

#include <climits>

#include "Convert.h"
#include "Module.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/files/Anodes.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/PeakJson.h"
#include "core/json/ProfileJson.h"
#include "core/peaks/PeakSearch.h"
#include "core/peaks/UKV_CalcMax.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "core/preprocessing/WaveletTransform.h"

namespace rppy {

namespace {

// The points of a step's result and the keys of its JSON.
py::dict StepDict(const rp::TKV_GetXY& result, const rp::TJson& settings,
                  const std::vector<std::string>& protocol) {
    py::dict d = ArrayDict(result);
    // The JSON's keys go in after the arrays, so a key that both hold ends with the JSON's value.
    for (auto item : DictOf(rp::StepJson(result.Count(), settings, protocol)))
        d[item.first] = item.second;
    return d;
}

// ---- reading --------------------------------------------------------------------------------

py::dict Load(const std::string& path, int block, const py::object& columns) {
    if (block < 1) throw rp::Error("block counts from 1");
    rp::TLoadOptions o;
    // Callers count blocks from 1 and the loader's option counts from 0: block=1 becomes 0,
    // block=3 becomes 2.
    o.Block = block - 1;
    if (!columns.is_none()) {
        const std::vector<int> c = py::cast<std::vector<int>>(columns);
        // The size tests stand first, so c[0] and c[1] are read only when they exist, and c[2]
        // only when three numbers were given. X may be 0 for the point index, while Y and S start
        // at 1: (0, 2) passes, (1, 0) throws.
        if (c.size() < 2 || c.size() > 3 || c[0] < 0 || c[1] < 1 || (c.size() == 3 && c[2] < 1))
            throw rp::Error(
                "columns takes (X, Y) or (X, Y, S) (column numbers from 1; X 0 = "
                "the point index)");
        o.Columns.X = c[0];
        o.Columns.Y = c[1];
        // With a pair, Sigma keeps the default of TLoadOptions.
        if (c.size() == 3) o.Columns.Sigma = c[2];
    }
    const rp::TLoadedProfile p = rp::LoadProfileFile(path, o);
    py::dict d;
    d["x"] = NumpyArray(p.X);
    d["y"] = NumpyArray(p.Y);
    // Both branches are wrapped in py::object because the conditional needs one common type; a
    // profile without sigmas gives None rather than an empty array.
    d["sigma"] = p.Sigma.empty() ? py::object(py::none()) : py::object(NumpyArray(p.Sigma));
    for (auto item : DictOf(rp::ProfileJson(p))) d[item.first] = item.second;
    return d;
}

// ---- processing steps -----------------------------------------------------------------------

// Runs a step from the points into a new array: its points, then the keys of the step's JSON
// (points, the settings, protocol_text).
py::dict RunStep(rp::TKV_Calc& step, rp::TKV_GetXYBuffer& data,
                 const rp::TJson& settings = rp::TJson::object()) {
    // Shared by Smooth, Background and Doublet. They set up the step and fill data first, since
    // the step runs here at once; the protocol lines it returns go into the dict with the
    // settings.
    rp::TKV_GetXYBuffer result;
    const rp::TKV_TextList lines = rp::RunStep(step, data, result);
    return StepDict(result, settings, lines);
}

// The upper bound keeps width + 1 within an int: 2147483646 still passes, 2147483647 throws, and
// so do 0 and negative widths.
void CheckWidth(int width) {
    if (width < 1 || width > INT_MAX - 1) throw rp::Error("width must be a positive number");
}

py::dict Smooth(const Array& x, const Array& y, const std::string& method, int width) {
    // The number Choice returns goes straight to SetSmoothMode, so the order of these names has to
    // follow the core's numbering of the modes. Reordering the list would silently select another
    // method.
    const int mode = Choice("method", method, {"linear", "cubic", "median"});
    CheckWidth(width);
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    IntoArray(data, Profile(x, y));
    rp::TKV_SmoothALL step;
    step.SetSmoothMode(mode);
    step.SetWidthOfBase(width);
    return RunStep(step, data);
}

py::dict Background(const Array& x, const Array& y, const std::string& mode, const py::object& left,
                    const py::object& right, const py::object& seed) {
    // As in Smooth, the order of the names carries the meaning: the number found here is handed to
    // SetMode unchanged.
    const int m = Choice("mode", mode, {"between", "left", "right", "both"});
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    IntoArray(data, Profile(x, y));
    rp::TKV_DelFon step;
    // Without marks the regions are those of a fresh dialog: marks on the first and last point.
    step.SetLeftPoint(left.is_none() ? 0 : py::cast<int>(left));
    // The default needs the point count, so data must be filled before this line: a profile of 5
    // points gets the marks 0 and 4.
    step.SetRightPoint(right.is_none() ? data.Count() - 1 : py::cast<int>(right));
    step.SetMode(m);
    if (!seed.is_none()) {
        // Read as a 64-bit number so that the range check sees the value before it is narrowed:
        // 4294967295 passes, 4294967296 throws instead of wrapping to 0. With None the step keeps
        // its own seed.
        const long long s = py::cast<long long>(seed);
        if (s < 0 || s > 0xFFFFFFFFLL) throw rp::Error("seed must lie between 0 and 4294967295");
        step.SetRandomSeed(static_cast<uint32_t>(s));
    }
    rp::TKV_GetXYBuffer fon(rp::Tr("Функция фона"));
    fon.Name = "R_Fon";
    // The step gets only the address of fon, so this call has to precede RunStep and fon has to
    // outlive the run. Its points are read after the run for the "background" key.
    step.SetFon(&fon);
    // LineFitted is asked only after this run. When it says no, the exception discards the dict
    // already built here.
    py::dict d = RunStep(step, data);
    // As the command: a region of one point fits no line, and the zero line is no result.
    if (!step.LineFitted())
        throw rp::Error(
            "the regions of the background hold fewer than two points (the profile "
            "has " +
            std::to_string(data.Count()) +
            "): no line to take off; mark them with left= and right=");
    d["background"] = ArrayDict(fon);
    return d;
}

py::dict Doublet(const Array& x, const Array& y, const py::object& anode,
                 const py::object& wavelengths, const py::object& ratioGiven,
                 const std::string& mode, const std::string& shift, const py::object& wavelength,
                 const py::object& wavelength2) {
    if (!anode.is_none() && !wavelengths.is_none())
        throw rp::Error("give anode or wavelengths, not both");
    // None, as load's measurement gives an unknown ratio: the usual half.
    const double ratio = ratioGiven.is_none() ? rp::kDubletRatio : py::cast<double>(ratioGiven);
    // Written as a negated range so that NaN, which fails every comparison, is refused too; 0 and
    // 1 themselves pass.
    if (!(ratio >= 0 && ratio <= 1)) throw rp::Error("ratio must lie between 0 and 1");
    const int m = Choice("mode", mode, {"left", "right", "none"});
    const int s = Choice("shift", shift, {"point", "mean"});
    // A null pointer tells DoubletPair that no anode was named, which leaves the choice to the
    // wavelengths of the profile.
    const rp::TAnodeRec* named =
        anode.is_none() ? nullptr : &FindAnode(py::cast<std::string>(anode));
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    // The optional wavelengths enter the profile here, before DoubletPair below reads FWavelength
    // and FWavelength2 from data. They matter only when wavelengths= is absent, as an explicit
    // pair bypasses DoubletPair.
    IntoArray(data, Profile(x, y, py::none(), NumberOrZero(wavelength), NumberOrZero(wavelength2)));
    double l1 = 0, l2 = 0;
    if (!wavelengths.is_none()) {
        const std::vector<double> l = py::cast<std::vector<double>>(wavelengths);
        // The size is tested before the elements are read, and the negated comparisons refuse NaN
        // along with zero and negative values.
        if (l.size() != 2 || !(l[0] > 0) || !(l[1] > 0))
            throw rp::Error("wavelengths must be two positive wavelengths (L1, L2), A");
        l1 = l[0];
        l2 = l[1];
    } else {
        const rp::TKalphaPair pair = rp::DoubletPair(named, data.FWavelength, data.FWavelength2);
        l1 = pair.Lalfa1;
        l2 = pair.Lalfa2;
    }
    rp::TKV_Dublet step;
    step.SetLalfa1(l1);
    step.SetLalfa2(l2);
    step.SetRatio(ratio);
    step.Setmode_dublet(m);
    // Choice numbers the names from 0 in the order of its list, so 1 stands for "mean" and 0 for
    // "point".
    step.SetShiftMode(s == 1 ? rp::dsMean : rp::dsPerPoint);
    // The settings report the values the step really used, so a caller who gave neither anode nor
    // wavelengths still learns which pair was taken.
    return RunStep(step, data, {{"lambda1", l1}, {"lambda2", l2}, {"ratio", ratio}});
}

py::dict Wavelet(const Array& x, const Array& y, int order, int levels) {
    if (levels < 0 || levels > 64) throw rp::Error("levels must lie between 0 and 64");
    rp::TKV_GetXYBuffer data, result;
    data.Name = result.Name = "KV_XY";
    IntoArray(data, Profile(x, y));
    // WaveletSmoothing is a plain function and not a TKV_Calc, so RunStep does not apply here: the
    // caption is carried over by hand, and the protocol line is built separately from the same
    // order and levels.
    result.SetCaption(data.Caption());
    rp::WaveletSmoothing(data, result, order, levels);
    return StepDict(result, {{"order", order}, {"levels", levels}},
                    {rp::WaveletProtocolLine(order, levels)});
}

// ---- estimators and peak search -------------------------------------------------------------

py::dict PeakEstimate(const Array& x, const Array& y, const py::object& yFrame) {
    rp::TKV_GetXYBuffer xy;
    IntoArray(xy, Profile(x, y));
    // An absent y_frame stays an empty optional instead of a number, so 0 remains a usable frame.
    // The same value goes to the estimators and to the JSON, which keeps the report in step with
    // the computation.
    const std::optional<double> frame =
        yFrame.is_none() ? std::nullopt : std::optional<double>(py::cast<double>(yFrame));
    return DictOf(rp::PeakEstimatesJson(rp::EstimatePeak(xy, frame), xy.Count(), frame));
}

py::dict FindPeaks(const Array& x, const Array& y, const py::object& range, double minSnr,
                   double fwhm) {
    rp::TPeakSearchOptions o;
    if (!range.is_none()) {
        const std::vector<double> r = py::cast<std::vector<double>>(range);
        // A == B is accepted. The negated comparison refuses a reversed pair and also one with NaN
        // in it. Without a range, From and To keep the defaults of TPeakSearchOptions.
        if (r.size() != 2 || !(r[0] <= r[1])) throw rp::Error("range takes (A, B) with A <= B");
        o.From = r[0];
        o.To = r[1];
    }
    // Zero and NaN both fail this test, whereas fwhm below may be zero, which is its default.
    if (!(minSnr > 0)) throw rp::Error("min_snr must be a positive number");
    if (fwhm < 0) throw rp::Error("fwhm must not be negative");
    o.MinSnr = minSnr;
    o.Fwhm = fwhm;
    const rp::TLoadedProfile p = Profile(x, y);
    // The search takes the two vectors directly, without the TKV_GetXYBuffer the processing steps
    // need. The options go to the JSON as well, because the result reports settings such as
    // min_snr.
    return DictOf(rp::PeakSearchJson(rp::FindPeaks(p.X, p.Y, o), o));
}

}  // namespace

// In each def the "_a" names are matched to the C++ parameters by position, so a parameter added
// or moved in a function above must be added or moved here in the same place. The defaults pass
// through the same checks as values given by the caller.
void AddProfileFunctions(py::module_& m) {
    using namespace pybind11::literals;
    m.def("load", &Load, "path"_a, "block"_a = 1, "columns"_a = py::none(),
          "Reads a profile file of any format the program reads (the format table): a dict of "
          "x, y (float64 arrays, ordered by x), sigma (or None), then what rprofile-cli info "
          "--json tells of it: format, format_caption, format_text, caption, block, points, "
          "blocks, x_column, x_name, y_column, y_name, sigma_column, measurement (wavelength, "
          "wavelength2, ratio, anode, step, date, sample; None where unknown) and meta. block "
          "counts from 1; columns=(X, Y[, S]) picks the columns of a text (from 1, X 0 = the "
          "point index).");
    m.def("smooth", &Smooth, "x"_a, "y"_a, "method"_a = "linear", "width"_a = 5,
          "Smoothing (linear, cubic or median over `width` points): a dict of x, y, points, "
          "protocol_text.");
    m.def("background", &Background, "x"_a, "y"_a, "mode"_a = "both", "left"_a = py::none(),
          "right"_a = py::none(), "seed"_a = py::none(),
          "Background removal (mode between|left|right|both of the marks at point indexes "
          "left and right): a dict of x, y, points, protocol_text and background {x, y}.");
    // The keyword ratio feeds the parameter ratioGiven. None is the default rather than 0.5, so
    // that a measurement's unknown ratio can be passed on unchanged.
    m.def("doublet", &Doublet, "x"_a, "y"_a, "anode"_a = py::none(), "wavelengths"_a = py::none(),
          "ratio"_a = py::none(), "mode"_a = "left", "shift"_a = "point",
          "wavelength"_a = py::none(), "wavelength2"_a = py::none(),
          "K-alpha2 removal with the anode's wavelengths (or wavelengths=(L1, L2); without "
          "either the profile's own pair, wavelength and wavelength2 of load's measurement, "
          "else the anode of its wavelength, else Cu) and the ratio I(K-alpha2)/I(K-alpha1) "
          "(ratio of load's measurement, the file's; None: 0.5): a dict of x, y, points, "
          "lambda1, lambda2, ratio, protocol_text.");
    m.def("wavelet", &Wavelet, "x"_a, "y"_a, "order"_a = 3, "levels"_a = 3,
          "Wavelet smoothing (Daubechies of `order`, `levels` levels): a dict of x, y, points, "
          "order, levels, protocol_text.");
    m.def("peak_estimate", &PeakEstimate, "x"_a, "y"_a, "y_frame"_a = py::none(),
          "The three peak estimators as rprofile-cli peak-estimate --json gives them: a dict "
          "of points, y_frame and estimators (standard, centroid, parabola), each with "
          "estimator, caption, ok, error_code, x_max, y_max, max_index, half_width, par_a, "
          "par_b, par_c (None where it failed or gives no width).");
    m.def("find_peaks", &FindPeaks, "x"_a, "y"_a, "range"_a = py::none(), "min_snr"_a = 4.0,
          "fwhm"_a = 0.0,
          "The maxima above the noise: a dict of points, step, noise, typical_fwhm, scale, "
          "min_snr and peaks (each position, height, fwhm, snr).");
}

}  // namespace rppy
