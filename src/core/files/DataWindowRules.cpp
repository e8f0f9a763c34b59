/*
 * Converts between the thousandths of a degree stored in WAVE and the text or degrees shown to the
 * user, and turns dataset rows into chart points. Typed positions and computed ones for new
 * records pass through the same rounding and range check before they are stored. The chart path
 * collects X and Y pairs, sorts them if needed and hands them to the series, from which the cursor
 * read-out later picks its point.
 */
#include "core/files/DataWindowRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "core/common/Format.h"
#include "core/model/NearestPoint.h"

namespace rp {

std::string Wave2Text(const TVariant& wave, char sep) {
    if (!wave.IsNumber()) return std::string();
    return FormatFixed(static_cast<double>(wave.AsInteger()) / 1000.0, 3, 8, sep);
}

std::string Da1PositionText(const TVariant& degrees, char sep) {
    if (!degrees.IsNumber()) return std::string();
    return FormatFixed(degrees.AsFloat(), 3, 8, sep);
}

namespace {

long long StorableWave(double thousandths, const std::string& what) {
    double r = RoundHalfEven(thousandths);
    // Rounding comes before the range test, so 2147483647.4 still fits. The isfinite test is
    // needed for NaN, which compares false with both limits and would reach the cast. A tie goes
    // to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    if (!std::isfinite(r) || r < static_cast<double>(INT32_MIN) ||
        r > static_cast<double>(INT32_MAX))
        throw ConvertError("'" + what + "' is not a valid position value");
    return static_cast<long long>(r);
}

}  // namespace

long long WaveOfText(const std::string& text, char sep) {
    double v = ParseNumber(text, sep);
    return StorableWave(v * 1000.0, text);
}

long long NewRecordWave(double dx, double lastX) {
    return StorableWave((dx + lastX) * 1000.0, FormatGeneral(dx + lastX));
}

double CurrentRecordX(const TKV_DDataSet& ds) {
    if (!ds.Active() || ds.IsEmpty()) return 0.0;
    TField* x = ds.FindField("X");
    return x ? x->AsFloat() : 0.0;
}

void ApplyInsertDefaults(TKV_DDataSet& ds, const TInsertDefaults& d, double lastX, char sep) {
    // Texts are parsed only under a set flag, so a bad text beside a cleared one does no harm.
    // With the struct's defaults, a comma as sep and lastX 25, WAVE becomes (0.1 + 25) × 1000 =
    // 25100.
    if (d.Intensity) ds.FieldByName("INTENS").SetAsInteger(ParseInteger(d.Intens));
    if (d.AutoX) ds.FieldByName("WAVE").SetAsInteger(NewRecordWave(ParseNumber(d.DX, sep), lastX));
    if (d.Multiplier) ds.FieldByName("MULT").SetAsInteger(ParseInteger(d.Mult));
}

void FillSeriesFromDataSet(const TKV_DDataSet& ds, const std::string& xField,
                           const std::string& yField, TKV_Series& series) {
    std::vector<double> xs, ys;
    TField* fx = ds.Active() ? ds.FindField(xField) : nullptr;
    TField* fy = ds.Active() ? ds.FindField(yField) : nullptr;
    if (fx && fy) {
        bool ascending = true;
        auto add = [&](const TVariant& vx, const TVariant& vy) {
            if (!vx.IsNumber() || !vy.IsNumber()) return;
            double x = vx.AsFloat();
            // Equal abscissas keep the flag, since they are already in row order.
            if (!xs.empty() && x < xs.back()) ascending = false;
            xs.push_back(x);
            ys.push_back(vy.AsFloat());
        };
        auto readOnlyDef = [&](const TField& f) {
            // FieldNo counts from 1 and FieldDefs from 0; the test for > 0 keeps the subtraction
            // from wrapping round to a huge index.
            return f.FieldNo() > 0 && ds.FieldDefs()[static_cast<size_t>(f.FieldNo() - 1)].ReadOnly;
        };
        TKV_DRecordSet* rs = ds.RecordSet();
        // Calculated fields have no stored value to read, so they take the row path below, as do
        // writable fields during an edit or insert, where the row may differ from the file.
        if (rs && !fx->IsCalculated() && !fy->IsCalculated() &&
            (ds.State() == dsBrowse || (readOnlyDef(*fx) && readOnlyDef(*fy)))) {
            // The values are those stored in the file (a row being edited cannot change
            // read-only fields, and a new row has none): read the records directly.
            const int n = ds.RecordCount();
            xs.reserve(static_cast<size_t>(n));
            ys.reserve(static_cast<size_t>(n));
            const size_t ix = static_cast<size_t>(fx->FieldNo() - 1);
            const size_t iy = static_cast<size_t>(fy->FieldNo() - 1);
            std::vector<TVariant> values;
            for (int i = 0; i < n; ++i) {
                // A failed read ends the loop, and the points gathered so far are still shown.
                if (!rs->ReadValues(i, values)) break;
                add(fx->ToNative(values[ix]), fy->ToNative(values[iy]));
            }
        } else {
            const int n = ds.RowCount();
            xs.reserve(static_cast<size_t>(n));
            ys.reserve(static_cast<size_t>(n));
            for (int row = 0; row < n; ++row) add(ds.RowValue(row, *fx), ds.RowValue(row, *fy));
        }
        if (!ascending) {
            // The order a point-by-point insertion would give: stable by abscissa.
            std::vector<size_t> order(xs.size());
            // Sorting indices instead of values keeps each Y with its X. For X 3, 1, 1 and Y 10,
            // 20, 30 the order is 1, 2, 0, giving X 1, 1, 3 and Y 20, 30, 10.
            std::iota(order.begin(), order.end(), size_t{0});
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return xs[a] < xs[b]; });
            std::vector<double> sx(xs.size()), sy(ys.size());
            for (size_t i = 0; i < order.size(); ++i) {
                sx[i] = xs[order[i]];
                sy[i] = ys[order[i]];
            }
            xs.swap(sx);
            ys.swap(sy);
        }
    }
    series.Assign(std::move(xs), std::move(ys));
}

std::string DataChartReadOut(const TKV_Series* series, double x, bool inPlot, char sep) {
    // A null series also gives -1, so the n >= 0 tests below guard the dereference too.
    int n = inPlot && series ? NearestPointIndex(*series, x) : -1;
    double px = n >= 0 ? series->X(n) : 0.0;
    double py = n >= 0 ? series->Y(n) : 0.0;
    return "|  N=" + std::to_string(n) + "  X=" + FormatFixed(px, 4, 6, sep) +
           "     Y=" + FormatFixed(py, 4, 10, sep);
}

}  // namespace rp
