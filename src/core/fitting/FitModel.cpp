/*
 * Builds, converts and checks fit models, and lists the quantities a fit may move. ModelLine fills
 * a line from plain numbers and ConformModel builds on it to change shapes; both, like CheckModel,
 * look shapes up through ShapeOf, which throws on an unknown key. No state is shared: models come
 * in by const reference and results go out as new values or as an exception. Parameters are
 * addressed by index, with position, height and width first in every shape, and FreeParams returns
 * pairs of such indexes.
 */
#include "core/fitting/FitModel.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

const TShapeEntry& ShapeOf(const std::string& key) {
    const TShapeEntry* e = FindShapeKey(key);
    if (!e) throw Error(Tr("Неизвестная форма линий: \"%1\"", key));
    return *e;
}

// An asymmetric shape keeps its right width just after the left one, at index 3; in a symmetric
// shape index 3 is some other parameter.
bool IsWidth(const TShapeEntry& e, int j) {
    return j == kParamWidth || (e.Asymmetric && j == kParamWidth + 1);
}

// The number of line k as the messages name it.
size_t LineName(size_t k) {
    return k + 1;
}

}  // namespace

TModelLine ModelLine(const std::string& shape, const std::vector<double>& values) {
    const TShapeEntry& e = ShapeOf(shape);
    // The loop below reads values[kParamWidth] without a bounds check when it fills a right width,
    // so three values must be there first.
    if (values.size() < 3)
        throw Error(Tr("У линии должны быть положение, интенсивность и полуширина"));
    TModelLine l;
    l.Shape = shape;
    for (int j = 0; j < e.ParamCount(); ++j) {
        const TShapeParam& p = e.Params[static_cast<size_t>(j)];
        // For an asymmetric shape, {35, 100, 0.3} gives index 3 the left width 0.3; any other
        // missing parameter keeps the table's default.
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
    // A negative order is cut to 0 here because the cast to size_t would turn it into a huge
    // request; the loop then adds nothing.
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
    // Looked up before the loop, so an unknown target shape throws even for a model without lines.
    const TShapeEntry& to = ShapeOf(shape);
    TFitModel out;
    for (const TModelLine& l : m.Lines) {
        if (l.Shape == shape) {
            out.Lines.push_back(l);
            continue;
        }
        const TShapeEntry& from = ShapeOf(l.Shape);
        // Only a starting point: the loop below overwrites it wherever the old line has a match,
        // which also brings over the Free flags that ModelLine set to true.
        TModelLine n = ModelLine(shape, {l.Value(0), l.Value(1), l.Value(2)});
        for (int j = 0; j < to.ParamCount(); ++j) {
            TModelParam& p = n.Params[static_cast<size_t>(j)];
            // Position, height and width match by index, since their names may differ between
            // shapes; later parameters start at -1 and are searched by name. The index found is
            // used on l.Params unchecked, so the old line must hold as many parameters as its
            // shape has.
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
        // Must come before the checks below, which index Params by the shape's count.
        if (static_cast<int>(l.Params.size()) != e.ParamCount())
            throw Error(Tr("У линии №%1 %2 параметров, а у формы \"%3\" их %4", LineName(k),
                           l.Params.size(), l.Shape, e.ParamCount()));
        for (int j = 0; j < e.ParamCount(); ++j) {
            const double v = l.Params[static_cast<size_t>(j)].Value;
            if (!std::isfinite(v))
                throw Error(Tr("Параметр %1 линии №%2 не является конечным числом",
                               Tr(e.Params[static_cast<size_t>(j)].Title), LineName(k)));
            if (IsWidth(e, j) && v == 0)
                throw Error(Tr("Полуширина линии №%1 не может быть равна нулю", LineName(k)));
        }
        // With more than three parameters, a last one that is not a width and has a positive
        // domain is taken as the exponent. Last parameters of other domains may be zero.
        const int last = e.ParamCount() - 1;
        if (last > kParamWidth && !IsWidth(e, last) && e.Params.back().Domain == pdPositive &&
            l.Params.back().Value == 0)
            throw Error(Tr("Показатель степени линии №%1 не может быть равен нулю", LineName(k)));
    }
    if (m.Background.size() > 3) throw Error(Tr("У фона не более трех членов: a0, a1, a2"));
    for (size_t c = 0; c < m.Background.size(); ++c)
        if (!std::isfinite(m.Background[c].Value))
            throw Error(Tr("Член фона a%1 не является конечным числом", c));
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
