#pragma once
// Conversions of the Python module: numpy arrays of float64 to and from the core's vectors and
// XY arrays, the option choices of the command line (the same names, keys and aliases), and
// the JSON values of core/json as Python objects, so a result has the keys of the command's
// --json (doc/json.md).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "core/files/Anodes.h"
#include "core/files/ProfileData.h"
#include "core/fitting/FitModel.h"
#include "core/json/JsonWriter.h"
#include "core/model/UKV_GetXY.h"

namespace rppy {

namespace py = pybind11;
using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A one-dimensional array of float64 as a vector; rp::Error naming `what` for another shape.
std::vector<double> Vector(const Array& a, const char* what);
// A vector as a new float64 array.
py::array_t<double> NumpyArray(const std::vector<double>& v);

// The points x, y (and sigma, when given) as the profile a command reads: ordered by x as an
// XY array keeps them. rp::Error when the lengths differ or there are no points.
rp::TLoadedProfile Profile(const Array& x, const Array& y, const py::object& sigma = py::none(),
                           double wavelength = 0, double wavelength2 = 0);
// The profile into an XY array, as the commands load theirs.
void IntoArray(rp::TKV_GetXY& xy, rp::TLoadedProfile p);
// The points of an array as a dict {"x": ..., "y": ...}.
py::dict ArrayDict(const rp::TKV_GetXY& xy);
// A number given from Python or None (then 0, "not known": a wavelength).
double NumberOrZero(const py::object& v);

// A JSON value as Python: objects as dicts (keys in their order), arrays as lists, integers
// as int, other numbers as float, NaN and infinities as None (as the JSON text has null).
py::object FromJson(const rp::TJson& j);
// The same of an object, as a dict.
py::dict DictOf(const rp::TJson& j);

// The anode of the table with this name (without regard to case); rp::Error listing the
// known ones otherwise.
const rp::TAnodeRec& FindAnode(const std::string& name);

// The index of `key` among `keys` (without regard to case, or the index as a number), as the
// command line's choices; rp::Error "--option must be a|b|c, not 'key'" otherwise.
int Choice(const std::string& option, const std::string& key, const std::vector<std::string>& keys);
// A weight key (one, sqrt, column); rp::Error for another.
int WeightOf(const std::string& key);
// A background key (none, constant, linear, quadratic); rp::Error for another.
int BackgroundOf(const std::string& key);
// The shape table's key of a shape given by its name, key or alias ("lorentzian", "koshi",
// "cauchy"); rp::Error naming the shapes for another text.
std::string ShapeKeyOf(const std::string& name);
// The key of a method given by its name or key (hj, nm, powell, lm; opti, opti46, opti108),
// one of `offered`; rp::Error naming them for another.
std::string MethodKeyOf(const std::string& name, const std::vector<std::string>& offered);

// Lines of a model from Python: each a tuple of numbers in GetParam order (position, height,
// width, ...) or a dict {"position":, "height":, "width":, the shape's other parameters by
// their lower-case names, "shape": NAME, "fixed": [names]}; `shapeKey` for a line that names
// none.
rp::TFitModel ModelOfLines(const py::handle& lines, const std::string& shapeKey);

}  // namespace rppy
