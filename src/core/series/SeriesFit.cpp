/*
 * Fits patterns one after another, each from the last good result, and plans, starts and resumes
 * such runs. A start model is built from table rows or passed in, conformed to the options and
 * then held by the fitter along with a short history of R_wp values. Each fit cuts the points to
 * the range, runs the decomposition, judges the row against that history and only then updates the
 * state. The same state can be rebuilt from finished rows, which is what lets a run continue from
 * its table. Whole runs are planned here and handed on to be fitted in parts.
 */
#include "core/series/SeriesFit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/fitting/DecomposeFit.h"
#include "core/series/PatternFit.h"
#include "core/series/SeriesParts.h"

namespace rp {

namespace {

// Fit, ContinueAfter and StateWithin share this length; if they differed, a continued run would
// judge jumps by another median than an unbroken one.
constexpr size_t kJumpHistory = 5;

bool Known(const std::vector<TDecomposeChoice>& list, const std::string& key) {
    for (const TDecomposeChoice& c : list)
        if (key == c.key) return true;
    return false;
}

std::string Keys(const std::vector<TDecomposeChoice>& list) {
    std::string s;
    for (const TDecomposeChoice& c : list) s += (s.empty() ? "" : ", ") + std::string(c.key);
    return s;
}

// The points with lo <= x <= hi (all of them without a range).
void CutToRange(const std::vector<double>& x, const std::vector<double>& y,
                const TSeriesFitOptions& o, std::vector<double>& xs, std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    // Stops at the shorter of the two arrays, so surplus values in either are ignored.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (!o.HasRange || (x[i] >= o.RangeMin && x[i] <= o.RangeMax)) {
            xs.push_back(x[i]);
            ys.push_back(y[i]);
        }
}

}  // namespace

TFitModel StartOfRow(const TSeriesRow& row, const std::string& shape) {
    TFitModel m;
    for (const TSeriesLine& l : row.Lines) {
        // The values go in by place, not by name: position, height, then the row's parameters in
        // their stored order.
        std::vector<double> v = {l.Position, l.Height};
        for (const TSeriesValue& p : l.Params) v.push_back(p.Value);
        m.Lines.push_back(ModelLine(shape, v));
    }
    // The number of background terms serves as the background kind, the same correspondence
    // EmptySeriesRow uses the other way round.
    m.Background = ModelBackground(static_cast<int>(row.Background.size()), row.Background);
    return m;
}

TFitModel StartFromRows(const std::vector<TSeriesRow>& rows, const std::string& shape,
                        const std::string& source) {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->Status == TPatternStatus::Good && !it->Lines.empty()) return StartOfRow(*it, shape);
    throw Error(source + ": no good pattern to start from");
}

TFitModel StartNearest(const std::vector<TSeriesRow>& rows, const std::vector<std::string>& files,
                       size_t first, bool reverse, const std::string& shape,
                       const std::string& source) {
    std::map<std::string, size_t> place;
    // emplace keeps the first place of a file name that is listed twice.
    for (size_t i = 0; i < files.size(); ++i) place.emplace(files[i], i);
    const TSeriesRow* best = nullptr;
    size_t bestPlace = 0;
    for (const TSeriesRow& r : rows) {
        auto it = place.find(r.File);
        if (r.Status != TPatternStatus::Good || r.Lines.empty() || it == place.end()) continue;
        const size_t p = it->second;
        const bool before = reverse ? p >= first : p <= first;
        // Among rows at or before the start place, the one nearest to it wins. With first = 20 and
        // good rows at places 0, 10 and 30, place 10 is chosen; reversed, place 30 is.
        const bool closer = !best || (reverse ? p < bestPlace : p > bestPlace);
        if (before && closer) {
            best = &r;
            bestPlace = p;
        }
    }
    return best ? StartOfRow(*best, shape) : StartFromRows(rows, shape, source);
}

TFitModel ModelOfRow(const TFitModel& start, const TSeriesRow& row) {
    const Error other("the row of " + row.File + " has another model than the fit");
    if (row.Lines.size() != start.Lines.size() || row.Background.size() != start.Background.size())
        throw other;
    // Copying the start keeps everything but the values, such as which parameters are fixed; only
    // the numbers below are replaced.
    TFitModel m = start;
    for (size_t k = 0; k < m.Lines.size(); ++k) {
        const TSeriesLine& l = row.Lines[k];
        std::vector<TModelParam>& p = m.Lines[k].Params;
        // Checked per line, since lines may agree in number and still differ in their parameters.
        // The 2 stands for position and height.
        if (p.size() != 2 + l.Params.size()) throw other;
        p[kParamPosition].Value = l.Position;
        p[kParamHeight].Value = l.Height;
        for (size_t j = 0; j < l.Params.size(); ++j) p[2 + j].Value = l.Params[j].Value;
    }
    for (size_t c = 0; c < m.Background.size(); ++c) m.Background[c].Value = row.Background[c];
    return m;
}

void CheckSeriesOptions(const TSeriesFitOptions& o) {
    if (!Known(DecomposeShapes(), o.Shape))
        throw Error(Tr("Неизвестная форма линий \"%1\" (%2)", o.Shape, Keys(DecomposeShapes())));
    if (!Known(DecomposeMethods(), o.Method))
        throw Error(Tr("Неизвестный метод \"%1\" (%2)", o.Method, Keys(DecomposeMethods())));
    // Written as a negated comparison so that a NaN end is refused too, as is a NaN jump factor
    // below; equal ends are refused as well.
    if (o.HasRange && !(o.RangeMin < o.RangeMax))
        throw Error(Tr("Диапазон должен идти от меньшей абсциссы к большей"));
    if (o.Background < bgNone || o.Background > bgQuadratic)
        throw Error(Tr("Неизвестный порядок фона (%1)", Keys(DecomposeBackgrounds())));
    if (o.Weight != wtOne && o.Weight != wtSqrt) throw Error(Tr("Веса серии: σ = 1 или σ = √y"));
    if (!(o.JumpFactor > 1)) throw Error(Tr("Порог скачка R_wp должен быть больше 1"));
    if (o.Iterations < 0) throw Error(Tr("Предел итераций не может быть отрицательным"));
}

TSeriesRow EmptySeriesRow(size_t lines, const TSeriesFitOptions& o) {
    TSeriesRow r;
    TSeriesLine unknown;
    for (const std::string& name : ShapeParamNames(o.Shape)) unknown.Params.push_back({name});
    r.Lines.assign(lines, unknown);
    // One NaN per background term: the count fixes the columns, and NaN marks the values as
    // unknown.
    r.Background.assign(static_cast<size_t>(o.Background), std::nan(""));
    r.SigmaBackground = r.Background;
    return r;
}

TSeriesFitter::TSeriesFitter(const TFitModel& start, TSeriesFitOptions options)
    : FOptions(std::move(options)) {
    CheckSeriesOptions(FOptions);
    if (start.Lines.empty()) throw Error(Tr("В стартовой модели нет линий"));
    // The start is conformed before it is checked, so CheckModel sees the model that will really
    // be fitted. The options were validated first because the conversion relies on their shape and
    // background.
    FStart = ConformModel(start, FOptions.Shape, FOptions.Background);
    CheckModel(FStart);
}

bool TSeriesFitter::IsJump(double rwp) const {
    // The first fitted pattern has nothing to be compared with, so it cannot be a jump.
    if (FRecentRwp.empty()) return false;
    std::vector<double> v(FRecentRwp.begin(), FRecentRwp.end());
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    double median = v[v.size() / 2];
    // With an even count, nth_element gives the upper middle value and the lower one is the
    // largest element before it. For 0.05 and 0.07 the median is 0.06, so a factor of 3 marks
    // values above 0.18.
    if (v.size() % 2 == 0) {
        const double lower =
            *std::max_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2));
        median = (median + lower) / 2;
    }
    return rwp > FOptions.JumpFactor * median;
}

TSeriesRow TSeriesFitter::Failed(const std::string& file, size_t index,
                                 const std::string& message) const {
    // Built with the start's line count, so a failed row has the same columns as a fitted one.
    TSeriesRow r = EmptySeriesRow(FStart.Lines.size(), FOptions);
    r.Index = index;
    r.File = file;
    r.Status = TPatternStatus::Failed;
    r.Message = message;
    return r;
}

TSeriesRow TSeriesFitter::Fit(const std::vector<double>& x, const std::vector<double>& y,
                              const std::string& file, size_t index,
                              const TProgressSink& progress) {
    std::vector<double> xs, ys;
    CutToRange(x, y, FOptions, xs, ys);
    // Returning here, or at either failure below, leaves both the start and the history as they
    // were.
    if (xs.empty())
        return Failed(
            file, index,
            FOptions.HasRange ? Tr("В диапазоне нет точек профиля") : Tr("В профиле нет точек"));
    TDecomposeResult f;
    try {
        f = FitPattern(FStart, xs, ys, FOptions, progress);
    } catch (const Cancelled&) {
        // A stop has to end the series; it must not become a failed row like the other exceptions.
        throw;
    } catch (const std::exception& e) {
        return Failed(file, index, e.what());
    }
    TSeriesRow r = PatternRow(f, file, index);
    if (r.Status == TPatternStatus::Failed) return r;
    // Tested before this R_wp joins the history, so a pattern does not raise the median it is
    // judged by.
    if (IsJump(r.Rwp)) {
        r.Status = TPatternStatus::Jump;
        r.Message = Tr("R_wp = %1 более чем в %2 раза выше медианы R_wp предыдущих профилей",
                       FormatGeneral(r.Rwp, '.', 4), FormatGeneral(FOptions.JumpFactor, '.', 4));
    } else {
        r.Status = TPatternStatus::Good;
        // Taking the start from the row, by the same function ContinueAfter uses, keeps a running
        // and a continued fitter alike.
        FStart = ModelOfRow(FStart, r);  // the end point, as the row keeps it
    }
    // Jumps count in the history too, so that a lasting change of the patterns becomes the
    // new level after a few of them instead of marking the rest of the series.
    FRecentRwp.push_back(r.Rwp);
    if (FRecentRwp.size() > kJumpHistory) FRecentRwp.pop_front();
    return r;
}

void TSeriesFitter::ContinueAfter(const std::vector<TSeriesRow>& rows) {
    std::deque<double> recent;
    const TSeriesRow* good = nullptr;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->Status == TPatternStatus::Failed) continue;
        // Walking backwards and pushing to the front leaves the oldest value first, the order in
        // which Fit drops them.
        if (recent.size() < kJumpHistory) recent.push_front(it->Rwp);
        if (!good && it->Status == TPatternStatus::Good) good = &*it;
        if (good && recent.size() == kJumpHistory) break;
    }
    // A row of another model raises here, before either member has changed. The history is
    // replaced even when no good row was found.
    if (good) FStart = ModelOfRow(FStart, *good);
    FRecentRwp = std::move(recent);
}

bool TSeriesFitter::StateWithin(const std::vector<TSeriesRow>& rows, size_t from) {
    size_t fitted = 0;
    bool good = false;
    for (size_t i = from; i < rows.size(); ++i) {
        // Adds 1 for a good row or a jump, since both enter the history.
        fitted += rows[i].Status != TPatternStatus::Failed;
        good = good || rows[i].Status == TPatternStatus::Good;
    }
    // With a good row and five fitted ones in this stretch, ContinueAfter's backward walk ends
    // before reaching any row ahead of `from`.
    return good && fitted >= kJumpHistory;
}

std::vector<TPlannedPattern> PlanSeries(size_t files, const TSeriesPlan& plan) {
    if (plan.Parts < 1 || plan.Part >= plan.Parts)
        throw Error("part " + std::to_string(plan.Part + 1) + " of " + std::to_string(plan.Parts) +
                    " does not exist");
    // Part K ends where part K + 1 begins, so the parts cover the list without gaps or repeats
    // even when it does not divide evenly. For 100 files, part index 1 of 4 and an overlap of 10,
    // lo is 25 and hi is 50.
    const size_t lo = plan.Part * files / plan.Parts, hi = (plan.Part + 1) * files / plan.Parts;
    // The comparison keeps the unsigned subtraction from wrapping near the start of the list,
    // where the run-in is simply shorter.
    const size_t first = lo > plan.Overlap ? lo - plan.Overlap : 0;
    std::vector<TPlannedPattern> out;
    // Places count in fitting order and are mirrored into file indices only here. In the example
    // above, places 15 to 24 are run-in and 25 to 49 the part itself; reversed, the indices run
    // from 84 down to 50.
    for (size_t p = first; p < hi; ++p) out.push_back({plan.Reverse ? files - 1 - p : p, p < lo});
    return out;
}

void FitSeries(const std::vector<std::string>& files, const TSeriesStartAt& startAt,
               const TSeriesFitOptions& options, const TSeriesPlan& plan,
               const TPatternLoader& load, const std::function<void(const TSeriesRow&)>& onRow,
               const TProgressSink& progress, const std::vector<TSeriesRow>& done) {
    const std::vector<TPlannedPattern> planned = PlanSeries(files.size(), plan);
    FitSeriesParts(files, planned, startAt, options, plan, load, onRow, progress, done);
}

void FitSeries(const std::vector<std::string>& files, const TFitModel& start,
               const TSeriesFitOptions& options, const TSeriesPlan& plan,
               const TPatternLoader& load, const std::function<void(const TSeriesRow&)>& onRow,
               const TProgressSink& progress) {
    // The file index is ignored, so each part gets the same start. The lambda refers to `start`
    // and is valid only during this call.
    FitSeries(
        files, [&start](size_t) { return start; }, options, plan, load, onRow, progress);
}

std::vector<TSeriesRow> RowsToResume(const std::string& text, const std::string& source,
                                     const std::vector<std::string>& files,
                                     const std::vector<TPlannedPattern>& planned,
                                     const TSeriesRow& columns) {
    // A row is written with its line end: anything after the last one is a row cut short.
    const size_t end = text.rfind('\n');
    const std::string whole = end == std::string::npos ? "" : text.substr(0, end + 1);
    // Also reached when the run was killed while writing its header, as no line end exists yet.
    if (whole.empty()) throw Error(source + ": not a table of a series fit (no header line)");
    std::vector<TSeriesRow> rows = ReadSeriesCsv(whole, source);
    // The header is compared as exact text, line end included, so a difference in column names or
    // order is refused as well as one in their number.
    if (SeriesCsvHeader(columns) != whole.substr(0, whole.find('\n') + 1))
        throw Error(source + ": its columns are not those of this fit (" +
                    std::to_string(columns.Lines.size()) + " lines, the shape's parameters, " +
                    std::to_string(columns.Background.size()) + " background terms)");
    // Bounded by both lists, so a row that does not match is reported before a surplus of rows is.
    for (size_t i = 0; i < rows.size() && i < planned.size(); ++i) {
        const TPlannedPattern& p = planned[i];
        if (rows[i].Index != p.Index || rows[i].File != files[p.Index] || rows[i].RunIn != p.RunIn)
            throw Error(source + ", row " + std::to_string(i + 1) + ": pattern " +
                        std::to_string(rows[i].Index) + " (" + rows[i].File +
                        "), where this run fits pattern " + std::to_string(p.Index) + " (" +
                        files[p.Index] + (p.RunIn ? ", run-in" : "") +
                        "): give the files and options of the run to continue");
    }
    // Fewer rows than planned patterns is the normal case: the rest are still to be fitted.
    if (rows.size() > planned.size())
        throw Error(source + ": " + std::to_string(rows.size()) + " rows, but this run fits " +
                    std::to_string(planned.size()) + " patterns");
    return rows;
}

}  // namespace rp
