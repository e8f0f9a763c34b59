/*
 * Fits one pattern by handing the decomposition a text table built from the start model and
 * copying its result into the series' own structures. FitPattern writes lines and background into
 * the grid, translates the options, runs the fit and sorts each line's parameters into position,
 * height and the rest. ShapeParamNames takes the names of that rest from the shape table, with the
 * same offset and lower-casing, so both name parameters in the same way.
 */
#include "core/series/PatternFit.h"

#include <algorithm>
#include <cctype>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/fitting/DecomposeFit.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a signed char can hold.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The shape's position and height (its centre and height) come first in its parameters; the
// series reports them as position and height, the rest under their own names.
constexpr size_t kLeadParams = 2;

}  // namespace

// An unknown key raises an error that lists the keys. A shape with no more than kLeadParams
// parameters gives an empty list.
std::vector<std::string> ShapeParamNames(const std::string& shapeKey) {
    const TShapeEntry* e = FindShapeKey(shapeKey);
    if (!e) throw Error("unknown shape \"" + shapeKey + "\" (" + ShapeKeys() + ")");
    std::vector<std::string> names;
    for (size_t j = kLeadParams; j < e->Params.size(); ++j)
        names.push_back(Lower(e->Params[j].Name));
    return names;
}

TPatternFit FitPattern(const TSeriesStart& start, const std::vector<double>& x,
                       const std::vector<double>& y, const TSeriesFitOptions& options,
                       const TProgressSink& progress) {
    // Checked before the table is built; an empty start model is refused here.
    const int m = static_cast<int>(start.Lines.size());
    if (m < 1 || m > kDecomposeMaxLines)
        throw Error("В стартовой модели должно быть от 1 до " + std::to_string(kDecomposeMaxLines) +
                    " линий");
    // The decomposition's table of the start, every number in full (its own writer rounds
    // to five decimals).
    size_t columns = 3;
    // At least three value columns, since the background row can fill three; a longer line widens
    // the table.
    for (const std::vector<double>& l : start.Lines) columns = std::max(columns, l.size());
    // The separator '.' must be the same here, in the numbers written below and in the call of
    // Calculate.
    TStringGrid table = DecomposeTable('.');
    table.SetColCount(static_cast<int>(columns) + 1);
    table.SetRowCount(m + 1);
    // Row 0 and column 0 are not for values: line k goes to row k, its value j to column j + 1.
    // Seventeen significant digits bring a double back unchanged.
    for (int k = 1; k <= m; ++k) {
        const std::vector<double>& l = start.Lines[static_cast<size_t>(k - 1)];
        table.SetCell(0, k, std::to_string(k));
        for (size_t j = 0; j < l.size(); ++j)
            table.SetCell(static_cast<int>(j) + 1, k, FormatGeneral(l[j], '.', 17));
    }
    // The background row follows the lines and is not counted in m, which Calculate receives as
    // the number of lines.
    if (options.Background > 0 && !start.Background.empty()) {
        table.SetRowCount(m + 2);
        table.SetCell(0, m + 1, kBackgroundRow);
        for (size_t c = 0; c < start.Background.size() && c < 3; ++c)
            table.SetCell(static_cast<int>(c) + 1, m + 1,
                          FormatGeneral(start.Background[c], '.', 17));
    }
    TDecomposeOptions o;
    o.Shape = options.Shape;
    o.Method = options.Method;
    // Zero or a negative count selects the default: 200 for "lm", 4000 for any other method.
    o.Iterations = options.Iterations > 0 ? options.Iterations : (o.Method == "lm" ? 200 : 4000);
    o.MinStep = options.MinStep;
    o.StartStep = options.StartStep;
    o.Error = options.Error;
    o.Background = options.Background;
    o.Weight = options.Weight;
    // The fit receives a pointer to data, so data is declared first and outlives it.
    TKV_GetXYBuffer data(x, y);
    TDecomposeFit fit;
    fit.SetData(&data);
    std::vector<std::string> memo;
    const TDecomposeResult r = fit.Calculate(table, m, o, '.', memo, progress);

    TPatternFit p;
    p.Points = r.Stats.Points;
    p.Evaluations = r.Stats.Evaluations;
    p.Wssr = r.Stats.WSSR;
    p.Chi2Red = r.Stats.Chi2Red;
    p.Rp = r.Stats.Rp;
    p.Rwp = r.Stats.Rwp;
    p.Background = r.Background;
    p.SigmaBackground = r.SigmaBackground;
    for (const TLineResult& lr : r.Lines) {
        TSeriesLine l;
        l.Position = lr.Position;
        l.Height = lr.Height;
        l.Fwhm = lr.Fwhm;
        l.Area = lr.Area;
        l.SigmaPosition = lr.SigmaPosition;
        l.SigmaHeight = lr.SigmaHeight;
        l.SigmaFwhm = lr.SigmaFwhm;
        l.SigmaArea = lr.SigmaArea;
        // Skips the leading position and height, already copied from their own fields.
        for (size_t j = kLeadParams; j < lr.Params.size(); ++j)
            l.Params.push_back({Lower(lr.Params[j].Name), lr.Params[j].Value, lr.Params[j].Sigma});
        p.Lines.push_back(std::move(l));
    }
    return p;
}

}  // namespace rp
