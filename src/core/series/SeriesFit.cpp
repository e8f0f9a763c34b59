#include "core/series/SeriesFit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/fitting/DecomposeFit.h"
#include "core/series/OrderedPool.h"
#include "core/series/PatternFit.h"

namespace rp {

namespace {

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
        std::vector<double> v = {l.Position, l.Height};
        for (const TSeriesValue& p : l.Params) v.push_back(p.Value);
        m.Lines.push_back(ModelLine(shape, v));
    }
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
    for (size_t i = 0; i < files.size(); ++i) place.emplace(files[i], i);
    const TSeriesRow* best = nullptr;
    size_t bestPlace = 0;
    for (const TSeriesRow& r : rows) {
        auto it = place.find(r.File);
        if (r.Status != TPatternStatus::Good || r.Lines.empty() || it == place.end()) continue;
        const size_t p = it->second;
        const bool before = reverse ? p >= first : p <= first;
        const bool closer = !best || (reverse ? p < bestPlace : p > bestPlace);
        if (before && closer) {
            best = &r;
            bestPlace = p;
        }
    }
    return best ? StartOfRow(*best, shape) : StartFromRows(rows, shape, source);
}

void CheckSeriesOptions(const TSeriesFitOptions& o) {
    if (!Known(DecomposeShapes(), o.Shape))
        throw Error(Tr("Неизвестная форма линий \"%1\" (%2)", o.Shape, Keys(DecomposeShapes())));
    if (!Known(DecomposeMethods(), o.Method))
        throw Error(Tr("Неизвестный метод \"%1\" (%2)", o.Method, Keys(DecomposeMethods())));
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
    r.Background.assign(static_cast<size_t>(o.Background), std::nan(""));
    r.SigmaBackground = r.Background;
    return r;
}

TSeriesFitter::TSeriesFitter(const TFitModel& start, TSeriesFitOptions options)
    : FOptions(std::move(options)) {
    CheckSeriesOptions(FOptions);
    if (start.Lines.empty()) throw Error(Tr("В стартовой модели нет линий"));
    FStart = ConformModel(start, FOptions.Shape, FOptions.Background);
    CheckModel(FStart);
}

bool TSeriesFitter::IsJump(double rwp) const {
    if (FRecentRwp.empty()) return false;
    std::vector<double> v(FRecentRwp.begin(), FRecentRwp.end());
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    double median = v[v.size() / 2];
    if (v.size() % 2 == 0) {
        const double lower =
            *std::max_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2));
        median = (median + lower) / 2;
    }
    return rwp > FOptions.JumpFactor * median;
}

TSeriesRow TSeriesFitter::Failed(const std::string& file, size_t index,
                                 const std::string& message) const {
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
    if (xs.empty())
        return Failed(
            file, index,
            FOptions.HasRange ? Tr("В диапазоне нет точек профиля") : Tr("В профиле нет точек"));
    TDecomposeResult f;
    try {
        f = FitPattern(FStart, xs, ys, FOptions, progress);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        return Failed(file, index, e.what());
    }
    TSeriesRow r = PatternRow(f, file, index);
    if (r.Status == TPatternStatus::Failed) return r;
    if (IsJump(r.Rwp)) {
        r.Status = TPatternStatus::Jump;
        r.Message = Tr("R_wp = %1 более чем в %2 раза выше медианы R_wp предыдущих профилей",
                       FormatGeneral(r.Rwp, '.', 4), FormatGeneral(FOptions.JumpFactor, '.', 4));
    } else {
        r.Status = TPatternStatus::Good;
        FStart = f.Model;
    }
    // Jumps count in the history too, so that a lasting change of the patterns becomes the
    // new level after a few of them instead of marking the rest of the series.
    FRecentRwp.push_back(r.Rwp);
    if (FRecentRwp.size() > kJumpHistory) FRecentRwp.pop_front();
    return r;
}

std::vector<TPlannedPattern> PlanSeries(size_t files, const TSeriesPlan& plan) {
    if (plan.Parts < 1 || plan.Part >= plan.Parts)
        throw Error("part " + std::to_string(plan.Part + 1) + " of " + std::to_string(plan.Parts) +
                    " does not exist");
    const size_t lo = plan.Part * files / plan.Parts, hi = (plan.Part + 1) * files / plan.Parts;
    const size_t first = lo > plan.Overlap ? lo - plan.Overlap : 0;
    std::vector<TPlannedPattern> out;
    for (size_t p = first; p < hi; ++p) out.push_back({plan.Reverse ? files - 1 - p : p, p < lo});
    return out;
}

void FitSeries(const std::vector<std::string>& files, const TFitModel& start,
               const TSeriesFitOptions& options, const TSeriesPlan& plan,
               const TPatternLoader& load, const std::function<void(const TSeriesRow&)>& onRow,
               const TProgressSink& progress) {
    const std::vector<TPlannedPattern> planned = PlanSeries(files.size(), plan);
    TSeriesFitter fitter(start, options);
    struct Loaded {
        std::vector<double> x, y;
        std::string error;
    };
    const size_t count = planned.size();
    RunOrdered<Loaded>(
        count, plan.Jobs,
        [&](size_t i) {
            Loaded l;
            try {
                TKV_GetXYBuffer xy;
                load(xy, files[planned[i].Index]);
                xy.GetXYVectors(l.x, l.y);
            } catch (const std::exception& e) {
                l.error = e.what();
            }
            return l;
        },
        [&](size_t i, Loaded& l) {
            const TPlannedPattern& p = planned[i];
            const std::string& file = files[p.Index];
            TProgressSink within;
            if (progress)
                within = [&](double f) { return progress((static_cast<double>(i) + f) / count); };
            TSeriesRow row = l.error.empty() ? fitter.Fit(l.x, l.y, file, p.Index, within)
                                             : fitter.Failed(file, p.Index, l.error);
            row.RunIn = p.RunIn;
            l = Loaded{};  // the points are no longer needed while the row is handed on
            onRow(row);
            ReportProgress(progress, static_cast<double>(i + 1) / count);
        });
}

}  // namespace rp
