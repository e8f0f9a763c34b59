/*
 * Turns the arguments of the Python functions into the core's profiles, models and option numbers,
 * and turns results back into dicts and arrays. Points pass through Profile, which checks and
 * orders them, and then where needed through IntoArray. A shape name must become a table key
 * before ModelOfLines is called, since the shape it is given is looked up without a check. Results
 * travel the other way through DictOf and FromJson, which call each other down the tree. Input
 * refused by the checks here raises rp::Error with a text for the caller.
 */
#include "Convert.h"

#include <pybind11/stl.h>

#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/SumModel.h"
#include "core/model/ShapeTable.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rppy {

namespace {

// The parameter names of a shape as a Python dict names them: "position", "height", then
// the lower-case names of the others ("width", "width_left", "degree", "mixing", ...).
std::vector<std::string> ParamKeys(const rp::TShapeEntry& e) {
    // The position in this list is the parameter's index in the shape's table and in the model
    // line, which LineOfDict relies on for both values and fixed flags.
    std::vector<std::string> keys;
    for (int j = 0; j < e.ParamCount(); ++j)
        keys.push_back(j == rp::kParamPosition ? "position"
                       : j == rp::kParamHeight ? "height"
                                               : rp::AsciiLower(e.Params[size_t(j)].Name));
    return keys;
}

rp::TModelLine LineOfDict(const py::dict& d, const std::string& fallbackShape, size_t k) {
    const std::string shape =
        d.contains("shape") ? ShapeKeyOf(py::cast<std::string>(d["shape"])) : fallbackShape;
    // FindShapeKey's result is dereferenced unchecked, so fallbackShape must already be a key from
    // ShapeKeyOf; a shape named in the dict goes through it just above.
    const rp::TShapeEntry& e = *rp::FindShapeKey(shape);
    const std::vector<std::string> keys = ParamKeys(e);
    const std::string line = "line " + std::to_string(k + 1);
    // Unknown keys are refused before any value is read, so a misspelt name raises an error
    // instead of quietly leaving a parameter at its default.
    for (auto item : d) {
        const std::string key = py::cast<std::string>(item.first);
        bool known = key == "shape" || key == "fixed" || key == "width";
        for (const std::string& p : keys) known = known || key == p;
        if (!known)
            throw rp::Error(line + ": " + rp::ShapeName(shape) + " has no parameter '" + key + "'");
    }
    // The width of a shape whose third parameter is the left width: "width" is that.
    std::vector<double> values;
    for (size_t j = 0; j < keys.size(); ++j) {
        const char* key = keys[j].c_str();
        // Only the third parameter takes this fallback, and its own name wins when both are given:
        // with the keys position, height, width_left, a dict holding just "width" supplies index 2
        // from it.
        if (j == size_t(rp::kParamWidth) && !d.contains(key) && d.contains("width")) key = "width";
        if (!d.contains(key)) {
            if (j <= size_t(rp::kParamWidth))
                throw rp::Error(line + " needs its position, height and width");
            break;  // the rest take the shape's rule (ModelLine)
        }
        values.push_back(py::cast<double>(d[key]));
    }
    rp::TModelLine l = rp::ModelLine(shape, values);
    if (d.contains("fixed")) {
        for (const std::string& name : py::cast<std::vector<std::string>>(d["fixed"])) {
            // A name becomes an index, with "width" also matching index 2 whatever that parameter
            // is called; reaching the end of the keys means no match.
            size_t j = 0;
            while (j < keys.size() && keys[j] != name && !(name == "width" && j == 2)) ++j;
            if (j == keys.size()) throw rp::Error(line + ": no parameter '" + name + "' to fix");
            l.Params[j].Free = false;
        }
    }
    return l;
}

}  // namespace

std::vector<double> Vector(const Array& a, const char* what) {
    if (a.ndim() != 1)
        throw rp::Error(std::string(what) + " must be a one-dimensional array of numbers");
    // The Array type forces contiguous C order, so the plain pointer range covers every element
    // even when the caller passed a strided slice.
    return std::vector<double>(a.data(), a.data() + a.size());
}

py::array_t<double> NumpyArray(const std::vector<double>& v) {
    py::array_t<double> a(static_cast<py::ssize_t>(v.size()));
    std::copy(v.begin(), v.end(), a.mutable_data());
    return a;
}

rp::TLoadedProfile Profile(const Array& x, const Array& y, const py::object& sigma,
                           double wavelength, double wavelength2) {
    rp::TLoadedProfile p;
    p.X = Vector(x, "x");
    p.Y = Vector(y, "y");
    if (!sigma.is_none()) p.Sigma = Vector(py::cast<Array>(sigma), "sigma");
    if (p.X.size() != p.Y.size() || (!p.Sigma.empty() && p.Sigma.size() != p.X.size()))
        throw rp::Error("x, y and sigma must have one value per point");
    if (p.X.empty()) throw rp::Error("the profile has no points");
    // As the file readers refuse "nan": a point that is not a number has no place in a step
    // or a fit (the estimators took it as a height).
    for (size_t i = 0; i < p.X.size(); ++i)
        if (!std::isfinite(p.X[i]) || !std::isfinite(p.Y[i]) ||
            (!p.Sigma.empty() && !std::isfinite(p.Sigma[i])))
            throw rp::Error(rp::Tr("Точка %1 профиля не является числом", i + 1));
    p.Measurement.Wavelength = wavelength;
    p.Measurement.Wavelength2 = wavelength2;
    // Ordering comes last, so the point number in the error above refers to the caller's own
    // order.
    rp::OrderByX(p);
    return p;
}

void IntoArray(rp::TKV_GetXY& xy, rp::TLoadedProfile p) {
    // Read before the move, after which p's contents can no longer be relied on.
    const double wavelength = p.Measurement.Wavelength;
    rp::PutIntoArray(xy, std::move(p));
    xy.FWavelength = wavelength;
}

py::dict ArrayDict(const rp::TKV_GetXY& xy) {
    std::vector<double> x(size_t(xy.Count())), y(size_t(xy.Count()));
    for (int i = 0; i < xy.Count(); ++i) {
        x[size_t(i)] = xy.GetX(i);
        y[size_t(i)] = xy.GetY(i);
    }
    py::dict d;
    d["x"] = NumpyArray(x);
    d["y"] = NumpyArray(y);
    return d;
}

double NumberOrZero(const py::object& v) {
    return v.is_none() ? 0.0 : py::cast<double>(v);
}

py::object FromJson(const rp::TJson& j) {
    using Kind = rp::TJson::value_t;
    // Signed and unsigned integers are read apart because a value of 2^63 or more fits only the
    // unsigned type; null and the remaining kinds end as None.
    switch (j.type()) {
        case Kind::boolean:
            return py::bool_(j.get<bool>());
        case Kind::number_integer:
            return py::int_(j.get<long long>());
        case Kind::number_unsigned:
            return py::int_(j.get<unsigned long long>());
        case Kind::number_float: {
            const double v = j.get<double>();
            return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none());
        }
        case Kind::string: {
            // A byte that is not UTF-8 (a file's name) becomes U+FFFD, as in the JSON text.
            const std::string& s = j.get_ref<const std::string&>();
            // The decoder returns a new reference, and steal takes it over without raising the
            // count, so it is not leaked.
            return py::reinterpret_steal<py::str>(
                PyUnicode_DecodeUTF8(s.data(), static_cast<py::ssize_t>(s.size()), "replace"));
        }
        case Kind::array: {
            py::list l;
            for (const rp::TJson& e : j) l.append(FromJson(e));
            return std::move(l);
        }
        case Kind::object:
            return DictOf(j);
        default:
            return py::none();
    }
}

py::dict DictOf(const rp::TJson& j) {
    py::dict d;
    for (const auto& [key, value] : j.items()) d[py::str(key)] = FromJson(value);
    return d;
}

const rp::TAnodeRec& FindAnode(const std::string& name) {
    if (const rp::TAnodeRec* a = rp::FindAnodeName(name)) return *a;
    throw rp::Error("unknown anode '" + name + "' (known: " + rp::AnodeNames() + ")");
}

int Choice(const std::string& option, const std::string& key,
           const std::vector<std::string>& keys) {
    // Only the caller's text is lowered, so the keys must be lower case already. With keys {"one",
    // "two"}, both "TWO" and "1" give 1, while "01" matches nothing.
    const std::string v = rp::AsciiLower(key);
    for (size_t i = 0; i < keys.size(); ++i)
        if (v == keys[i] || v == std::to_string(i)) return static_cast<int>(i);
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "" : "|") + k;
    throw rp::Error(option + " must be " + list + ", not '" + key + "'");
}

int WeightOf(const std::string& key) {
    const int w = rp::FindWeightKey(key);
    if (w < 0) throw rp::Error("unknown weight '" + key + "' (one|sqrt|column)");
    return w;
}

int BackgroundOf(const std::string& key) {
    // Decompose also uses this number as the count of background coefficients.
    const int b = rp::FindBackgroundKey(key);
    if (b < 0) throw rp::Error("unknown background '" + key + "' (none|constant|linear|quadratic)");
    return b;
}

std::string ShapeKeyOf(const std::string& name) {
    const rp::TShapeEntry* e = rp::FindShapeKey(name);
    if (!e)
        throw rp::Error("unknown shape '" + name + "' (" + rp::ShapeNames() + "; or the keys " +
                        rp::ShapeKeys() + ")");
    return e->Key;
}

std::string MethodKeyOf(const std::string& name, const std::vector<std::string>& offered) {
    const std::string key = rp::MethodKey(name);
    std::string names;
    // The comparison is between keys, so any alias MethodKey resolves is accepted, yet a method
    // known to the table but not offered by the caller is refused.
    for (const std::string& k : offered) {
        if (k == key) return key;
        names += (names.empty() ? "" : "|") + rp::MethodName(k);
    }
    throw rp::Error("unknown method '" + name + "' (" + names + ")");
}

rp::TFitModel ModelOfLines(const py::handle& lines, const std::string& shape) {
    rp::TFitModel m;
    size_t k = 0;
    for (py::handle item : lines) {
        if (py::isinstance<py::dict>(item))
            m.Lines.push_back(LineOfDict(py::reinterpret_borrow<py::dict>(item), shape, k));
        else
            m.Lines.push_back(rp::ModelLine(shape, py::cast<std::vector<double>>(item)));
        // Tuples count too, so the number in a dict line's error is its place in the whole list.
        ++k;
    }
    if (m.Lines.empty()) throw rp::Error("no lines to fit");
    return m;
}

}  // namespace rppy
