#pragma once
// The parts of the Python module rprofile, each adding its functions.
#include <pybind11/pybind11.h>

namespace rppy {

// load, smooth, background, doublet, wavelet, peak_estimate, find_peaks.
void AddProfileFunctions(pybind11::module_& m);
// fit_single, decompose, fit_series, fit_cell.
void AddFitFunctions(pybind11::module_& m);

}  // namespace rppy
