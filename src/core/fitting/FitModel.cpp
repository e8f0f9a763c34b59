#include "core/fitting/FitModel.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

const TShapeEntry& ShapeOf(const std::string& key) {
    const TShapeEntry* e = FindShapeKey(key);
    if (!e) throw Error("Неизвестная форма линий: \"" + key + "\"");
    return *e;
}

bool IsWidth(const TShapeEntry& e, int j) {
    return j == kParamWidth || (e.Asymmetric && j == kParamWidth + 1);
}

std::string LineName(size_t k) {
    return "линии №" + std::to_string(k + 1);
}

}  // namespace

TModelLine ModelLine(const std::string& shape, const std::vector<double>& values) {
    const TShapeEntry& e = ShapeOf(shape);
    if (values.size() < 3) throw Error("У линии должны быть положение, интенсивность и полуширина");
    TModelLine l;
    l.Shape = shape;
    for (int j = 0; j < e.ParamCount(); ++j) {
        const TShapeParam& p = e.Params[static_cast<size_t>(j)];
        double v = p.Default;
        if (static_cast<size_t>(j) < values.size())
            v = values[static_cast<size_t>(j)];
        else if (p.Role == prWidthRight)
            v = values[kParamWidth];
        l.Params.push_back({v, true});
    }
    return l;
}

std::vector<TModelParam> ModelBackground(int order, const std::vector<double>& values) {
    std::vector<TModelParam> b;
    b.reserve(static_cast<size_t>(std::max(0, order)));
    for (int c = 0; c < order; ++c)
        b.push_back(
            {static_cast<size_t>(c) < values.size() ? values[static_cast<size_t>(c)] : 0.0, true});
    return b;
}

std::vector<double> LineValues(const TModelLine& line) {
    std::vector<double> v;
    for (const TModelParam& p : line.Params) v.push_back(p.Value);
    return v;
}

std::vector<double> BackgroundValues(const TFitModel& m) {
    std::vector<double> v;
    for (const TModelParam& p : m.Background) v.push_back(p.Value);
    return v;
}

TFitModel ConformModel(const TFitModel& m, const std::string& shape, int order) {
    const TShapeEntry& to = ShapeOf(shape);
    TFitModel out;
    for (const TModelLine& l : m.Lines) {
        if (l.Shape == shape) {
            out.Lines.push_back(l);
            continue;
        }
        const TShapeEntry& from = ShapeOf(l.Shape);
        TModelLine n = ModelLine(shape, {l.Value(0), l.Value(1), l.Value(2)});
        for (int j = 0; j < to.ParamCount(); ++j) {
            TModelParam& p = n.Params[static_cast<size_t>(j)];
            int same = j <= kParamWidth ? j : -1;
            for (int i = kParamWidth + 1; i < from.ParamCount() && same < 0; ++i)
                if (std::string(from.Params[static_cast<size_t>(i)].Name) ==
                    to.Params[static_cast<size_t>(j)].Name)
                    same = i;
            if (same >= 0)
                p = l.Params[static_cast<size_t>(same)];
            else if (to.Params[static_cast<size_t>(j)].Role == prWidthRight)
                p = l.Params[kParamWidth];  // the right width follows the left
            // else: the shape's default, free
        }
        out.Lines.push_back(std::move(n));
    }
    out.Background = m.Background;
    out.Background.resize(static_cast<size_t>(order < 0 ? 0 : order), TModelParam{0, true});
    return out;
}

void CheckModel(const TFitModel& m) {
    for (size_t k = 0; k < m.Lines.size(); ++k) {
        const TModelLine& l = m.Lines[k];
        const TShapeEntry& e = ShapeOf(l.Shape);
        if (static_cast<int>(l.Params.size()) != e.ParamCount())
            throw Error("У " + LineName(k) + " " + std::to_string(l.Params.size()) +
                        " параметров, а у формы \"" + l.Shape + "\" их " +
                        std::to_string(e.ParamCount()));
        for (int j = 0; j < e.ParamCount(); ++j) {
            const double v = l.Params[static_cast<size_t>(j)].Value;
            if (!std::isfinite(v))
                throw Error("Параметр " + std::string(e.Params[static_cast<size_t>(j)].Title) +
                            " " + LineName(k) + " не является конечным числом");
            if (IsWidth(e, j) && v == 0)
                throw Error("Полуширина " + LineName(k) + " не может быть равна нулю");
        }
        const int last = e.ParamCount() - 1;
        if (last > kParamWidth && !IsWidth(e, last) && e.Params.back().Domain == pdPositive &&
            l.Params.back().Value == 0)
            throw Error("Показатель степени " + LineName(k) + " не может быть равен нулю");
    }
    if (m.Background.size() > 3) throw Error("У фона не более трех членов: a0, a1, a2");
    for (size_t c = 0; c < m.Background.size(); ++c)
        if (!std::isfinite(m.Background[c].Value))
            throw Error("Член фона a" + std::to_string(c) + " не является конечным числом");
}

std::vector<TFreeParam> FreeParams(const TFitModel& m) {
    std::vector<TFreeParam> out;
    for (size_t k = 0; k < m.Lines.size(); ++k)
        for (size_t j = 0; j < m.Lines[k].Params.size(); ++j)
            if (m.Lines[k].Params[j].Free)
                out.push_back({static_cast<int>(k), static_cast<int>(j)});
    for (size_t c = 0; c < m.Background.size(); ++c)
        if (m.Background[c].Free) out.push_back({-1, static_cast<int>(c)});
    return out;
}

}  // namespace rp
