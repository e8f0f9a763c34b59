// rprofile.load, the processing steps, the peak estimators and the peak search: the work of
// rprofile-cli info/convert, smooth, background, doublet, wavelet, peak-estimate and
// find-peaks, on numpy arrays.
#include <pybind11/stl.h>

#include <climits>

#include "Convert.h"
#include "Module.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/Anodes.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "core/peaks/PeakSearch.h"
#include "core/peaks/UKV_CalcMax.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "core/preprocessing/WaveletTransform.h"

namespace rppy {

namespace {

// ---- reading --------------------------------------------------------------------------------

py::dict Load(const std::string& path, int block, const py::object& columns) {
    if (block < 1) throw rp::Error("block counts from 1");
    rp::TLoadOptions o;
    o.Block = block - 1;
    if (!columns.is_none()) {
        const std::vector<int> c = py::cast<std::vector<int>>(columns);
        if (c.size() < 2 || c.size() > 3 || c[0] < 0 || c[1] < 1 || (c.size() == 3 && c[2] < 1))
            throw rp::Error(
                "columns takes (X, Y) or (X, Y, S) (column numbers from 1; X 0 = "
                "the point index)");
        o.Columns.X = c[0];
        o.Columns.Y = c[1];
        if (c.size() == 3) o.Columns.Sigma = c[2];
    }
    const rp::TLoadedProfile p = rp::LoadProfileFile(path, o);
    py::dict d;
    d["x"] = NumpyArray(p.X);
    d["y"] = NumpyArray(p.Y);
    d["sigma"] = p.Sigma.empty() ? py::object(py::none()) : py::object(NumpyArray(p.Sigma));
    d["caption"] = p.Caption;
    d["format"] = p.Format;
    d["block"] = p.Block + 1;
    d["blocks"] = p.Blocks.size();
    d["wavelength"] = p.Measurement.Wavelength;
    d["wavelength2"] = p.Measurement.Wavelength2;
    return d;
}

// ---- processing steps -----------------------------------------------------------------------

// Runs a step from the points into a new array: its points and protocol lines.
py::dict RunStep(rp::TKV_Calc& step, rp::TKV_GetXYBuffer& data) {
    rp::TKV_GetXYBuffer result;
    const rp::TKV_TextList lines = rp::RunStep(step, data, result);
    py::dict d = ArrayDict(result);
    d["protocol"] = lines;
    return d;
}

void CheckWidth(int width) {
    if (width < 1 || width > INT_MAX - 1) throw rp::Error("width must be a positive number");
}

py::dict Smooth(const Array& x, const Array& y, const std::string& method, int width) {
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
    const int m = Choice("mode", mode, {"between", "left", "right", "both"});
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    IntoArray(data, Profile(x, y));
    rp::TKV_DelFon step;
    // Without marks the regions are those of a fresh dialog: marks on the first and last point.
    step.SetLeftPoint(left.is_none() ? 0 : py::cast<int>(left));
    step.SetRightPoint(right.is_none() ? data.Count() - 1 : py::cast<int>(right));
    step.SetMode(m);
    if (!seed.is_none()) {
        const long long s = py::cast<long long>(seed);
        if (s < 0 || s > 0xFFFFFFFFLL) throw rp::Error("seed must lie between 0 and 4294967295");
        step.SetRandomSeed(static_cast<uint32_t>(s));
    }
    rp::TKV_GetXYBuffer fon("Функция фона");
    fon.Name = "R_Fon";
    step.SetFon(&fon);
    py::dict d = RunStep(step, data);
    d["background"] = ArrayDict(fon);
    return d;
}

py::dict Doublet(const Array& x, const Array& y, const py::object& anode,
                 const py::object& wavelengths, double ratio, const std::string& mode,
                 const std::string& shift, double wavelength, double wavelength2) {
    if (!anode.is_none() && !wavelengths.is_none())
        throw rp::Error("give anode or wavelengths, not both");
    if (!(ratio >= 0 && ratio <= 1)) throw rp::Error("ratio must lie between 0 and 1");
    const int m = Choice("mode", mode, {"left", "right", "none"});
    const int s = Choice("shift", shift, {"point", "mean"});
    rp::TKV_GetXYBuffer data;
    data.Name = "KV_XY";
    IntoArray(data, Profile(x, y, py::none(), wavelength, wavelength2));
    double l1 = 0, l2 = 0;
    // Without an anode or wavelengths: the profile's own pair when it gives one, else the
    // anode of its wavelength, else Cu.
    const rp::TKalphaPair own = rp::KalphaPairOf(data.FWavelength, data.FWavelength2);
    if (!wavelengths.is_none()) {
        const std::vector<double> l = py::cast<std::vector<double>>(wavelengths);
        if (l.size() != 2 || !(l[0] > 0) || !(l[1] > 0))
            throw rp::Error("wavelengths must be two positive wavelengths (L1, L2), A");
        l1 = l[0];
        l2 = l[1];
    } else if (anode.is_none() && own.FromFile) {
        l1 = own.Lalfa1;
        l2 = own.Lalfa2;
    } else {
        const rp::TAnodeRec& a = FindAnode(!anode.is_none() ? py::cast<std::string>(anode)
                                           : own.Anode      ? own.Anode->Name
                                                            : "Cu");
        l1 = rp::GetLalfa1(a.Z);
        l2 = rp::GetLalfa2(a.Z);
    }
    rp::TKV_Dublet step;
    step.SetLalfa1(l1);
    step.SetLalfa2(l2);
    step.SetRatio(ratio);
    step.Setmode_dublet(m);
    step.SetShiftMode(s == 1 ? rp::dsMean : rp::dsPerPoint);
    py::dict d = RunStep(step, data);
    d["lambda1"] = l1;
    d["lambda2"] = l2;
    return d;
}

py::dict Wavelet(const Array& x, const Array& y, int order, int levels) {
    if (levels < 0 || levels > 64) throw rp::Error("levels must lie between 0 and 64");
    rp::TKV_GetXYBuffer data, result;
    data.Name = result.Name = "KV_XY";
    IntoArray(data, Profile(x, y));
    result.SetCaption(data.Caption());
    rp::WaveletSmoothing(data, result, order, levels);
    return ArrayDict(result);
}

// ---- estimators and peak search -------------------------------------------------------------

py::dict EstimateDict(const rp::TPeakEstimate& e) {
    py::dict d;
    d["caption"] = e.Caption;
    d["error_code"] = e.ErrorCode;
    if (e.Ok()) {
        d["x_max"] = e.XMax;
        d["y_max"] = e.YMax;
        d["max_index"] = e.MaxIndex;
        if (e.HasWidth) {
            d["half_width"] = e.HalfWidth;
            d["par_a"] = e.ParA;
            d["par_b"] = e.ParB;
            d["par_c"] = e.ParC;
        }
    }
    return d;
}

py::dict PeakEstimate(const Array& x, const Array& y, const py::object& yFrame) {
    rp::TKV_GetXYBuffer xy;
    IntoArray(xy, Profile(x, y));
    const rp::TPeakEstimates found = rp::EstimatePeak(
        xy, yFrame.is_none() ? std::nullopt : std::optional<double>(py::cast<double>(yFrame)));
    py::dict d;
    d["standard"] = EstimateDict(found.Standard);
    d["centroid"] = EstimateDict(found.Centroid);
    d["parabola"] = EstimateDict(found.Parabola);
    return d;
}

py::dict FindPeaks(const Array& x, const Array& y, const py::object& range, double minSnr,
                   double fwhm) {
    rp::TPeakSearchOptions o;
    if (!range.is_none()) {
        const std::vector<double> r = py::cast<std::vector<double>>(range);
        if (r.size() != 2 || !(r[0] <= r[1])) throw rp::Error("range takes (A, B) with A <= B");
        o.From = r[0];
        o.To = r[1];
    }
    if (!(minSnr > 0)) throw rp::Error("min_snr must be a positive number");
    if (fwhm < 0) throw rp::Error("fwhm must not be negative");
    o.MinSnr = minSnr;
    o.Fwhm = fwhm;
    const rp::TLoadedProfile p = Profile(x, y);
    const rp::TPeakSearchResult r = rp::FindPeaks(p.X, p.Y, o);
    py::list peaks;
    for (const rp::TFoundPeak& f : r.Peaks) {
        py::dict e;
        e["position"] = f.Position;
        e["height"] = f.Height;
        e["fwhm"] = f.Fwhm;
        e["snr"] = f.Snr;
        peaks.append(e);
    }
    py::dict d;
    d["points"] = r.Points;
    d["step"] = r.Step;
    d["noise"] = r.Noise;
    d["typical_fwhm"] = r.TypicalFwhm;
    d["scale"] = r.Scale;
    d["peaks"] = peaks;
    return d;
}

}  // namespace

void AddProfileFunctions(py::module_& m) {
    using namespace pybind11::literals;
    m.def("load", &Load, "path"_a, "block"_a = 1, "columns"_a = py::none(),
          "Reads a profile file of any format the program reads (the format table): a dict of "
          "x, y (float64 arrays, ordered by x), sigma (or None), caption, format, block, "
          "blocks, wavelength and wavelength2 (0 when the file gives none). block counts from "
          "1; columns=(X, Y[, S]) picks the columns of a text (from 1, X 0 = the point index).");
    m.def("smooth", &Smooth, "x"_a, "y"_a, "method"_a = "linear", "width"_a = 5,
          "Smoothing (linear, cubic or median over `width` points): a dict of x, y, protocol.");
    m.def("background", &Background, "x"_a, "y"_a, "mode"_a = "both", "left"_a = py::none(),
          "right"_a = py::none(), "seed"_a = py::none(),
          "Background removal (mode between|left|right|both of the marks at point indexes "
          "left and right): a dict of x, y, protocol and background {x, y}.");
    m.def("doublet", &Doublet, "x"_a, "y"_a, "anode"_a = py::none(), "wavelengths"_a = py::none(),
          "ratio"_a = rp::kDubletRatio, "mode"_a = "left", "shift"_a = "point",
          "wavelength"_a = 0.0, "wavelength2"_a = 0.0,
          "K-alpha2 removal with the anode's wavelengths (or wavelengths=(L1, L2); without "
          "either the profile's own pair wavelength, wavelength2 of load, else the anode of "
          "its wavelength, else Cu): a dict of x, y, protocol, lambda1, lambda2.");
    m.def("wavelet", &Wavelet, "x"_a, "y"_a, "order"_a = 3, "levels"_a = 3,
          "Wavelet smoothing (Daubechies of `order`, `levels` levels): a dict of x, y.");
    m.def("peak_estimate", &PeakEstimate, "x"_a, "y"_a, "y_frame"_a = py::none(),
          "The three peak estimators (standard, centroid, parabola), each a dict with "
          "caption, error_code and, when it succeeded, x_max, y_max, max_index, half_width, "
          "par_a, par_b, par_c.");
    m.def("find_peaks", &FindPeaks, "x"_a, "y"_a, "range"_a = py::none(), "min_snr"_a = 4.0,
          "fwhm"_a = 0.0,
          "The maxima above the noise: a dict of points, step, noise, typical_fwhm, scale and "
          "peaks (each position, height, fwhm, snr).");
}

}  // namespace rppy
