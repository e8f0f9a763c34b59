#include "core/fitting/DecomposeFit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/fitting/DecomposeKernels.h"

namespace rp {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

template <class T>
void MakeLines(std::vector<std::unique_ptr<TKV_GetXY_Func>>& v, const std::string& prefix) {
    for (int k = 1; k <= kDecomposeMaxLines; ++k) {
        auto f = std::make_unique<T>();
        f->Name = prefix + std::to_string(k);
        v.push_back(std::move(f));
    }
}

// Appends points to an array: a series-bound array that is empty takes them in one step
// when the abscissas ascend (the same points as one AddXY after another).
void AppendPoints(TKV_GetXY& a, const std::vector<double>& x, const std::vector<double>& y) {
    auto* s = dynamic_cast<TKV_GetXYforSeries*>(&a);
    bool ascending = true;
    for (size_t i = 1; i < x.size() && ascending; ++i) ascending = x[i - 1] <= x[i];
    if (s && s->Series() && s->Count() == 0 && ascending) {
        s->Series()->Assign(x, y);
        return;
    }
    for (size_t i = 0; i < x.size(); ++i) a.AddXY(x[i], y[i]);
}

}  // namespace

const std::vector<TDecomposeChoice>& DecomposeMethods() {
    static const std::vector<TDecomposeChoice> v = {
        {"opti", "Хука-Дживса / равный шаг"},
        {"opti46", "Нелдера-Мида / равный шаг"},
        {"opti108", "Сопряженных направлений Пауэла"},
    };
    return v;
}

const std::vector<TDecomposeChoice>& DecomposeShapes() {
    static const std::vector<TDecomposeChoice> v = {
        {"gauss", "Гаусс"},
        {"koshi", "Коши"},
        {"koshi15", "Коши^1.5 (промежуточный)"},
        {"koshi2", "Коши^2 (модифицированный)"},
    };
    return v;
}

const std::vector<std::string>& DecomposeTableHeader() {
    static const std::vector<std::string> h = {"Линия№", "Положение", "Интенсив.", "Полуширина"};
    return h;
}

TStringGrid DecomposeTable(char sep) {
    TStringGrid g(kDecomposeCols, 2);
    g.FixedRows = 1;
    g.FixedCols = 1;
    const auto& h = DecomposeTableHeader();
    for (int c = 0; c < kDecomposeCols; ++c) g.SetCell(c, 0, h[static_cast<size_t>(c)]);
    g.SetCell(0, 1, "1");
    g.SetCell(1, 1, FormatFixed(1, 2, 15, sep));
    g.SetCell(2, 1, FormatFixed(2, 2, 15, sep));
    g.SetCell(3, 1, FormatFixed(3, 2, 15, sep));
    return g;
}

void AddTableLine(TStringGrid& table, const std::string& intensity, const std::string& width) {
    const int m = table.RowCount() - 1;
    if (m > kDecomposeMaxLines - 1) throw Error("Больше не лезет....");
    const int row = m + 1;
    table.SetRowCount(row + 1);
    table.SetCell(0, row, std::to_string(row));
    table.SetCell(1, row, table.Cell(1, row - 1));
    table.SetCell(2, row, intensity);
    table.SetCell(3, row, width);
}

void DeleteTableLine(TStringGrid& table, int row) {
    const int m = table.RowCount() - 1;
    if (!(m > 1 && row >= 1 && row < table.RowCount())) throw Error("Не могу удалить!");
    for (int r = row; r < table.RowCount() - 1; ++r)
        for (int c = 1; c < table.ColCount(); ++c) table.SetCell(c, r, table.Cell(c, r + 1));
    table.SetRowCount(table.RowCount() - 1);
}

void RenumberTable(TStringGrid& table) {
    for (int r = 1; r < table.RowCount(); ++r) table.SetCell(0, r, std::to_string(r));
}

// ---- TDecomposeFit ----

TDecomposeFit::TDecomposeFit()
    : FP(kDecomposeMaxLines + 1, 0.0),
      FI(kDecomposeMaxLines + 1, 0.0),
      FW(kDecomposeMaxLines + 1, 0.0) {
    MakeLines<TKV_GetXY_Gauss>(Gauss, "Gauss");
    MakeLines<TKV_GetXY_Koshi>(Koshi, "Koshi");
    MakeLines<TKV_GetXY_Koshi15>(Koshi15, "Koshi15");
    MakeLines<TKV_GetXY_Koshi2>(Koshi2, "Koshi2");

    opti.Name = "opti";
    opti46.Name = "opti46";
    opti46.Caption = "Метод оптимизации Нелдера-Мида / равный шаг";
    opti108.Name = "opti108";
    for (TKV_Optimization* o :
         {static_cast<TKV_Optimization*>(&opti), static_cast<TKV_Optimization*>(&opti46),
          static_cast<TKV_Optimization*>(&opti108)}) {
        o->OnCalcTarget = [this](TKV_Optimization& owner, const TOptParams& p) {
            const double t = Target(p);
            owner.TargetValue = t;
            if (FTrackBest && (FBest.empty() || t < FBestValue || std::isnan(FBestValue))) {
                FBestValue = t;
                FBest.assign(p.begin(), p.begin() + 3 * FM);
            }
            if (FProtocol == 1 || FProtocol == 2) {
                Emit("  I=" + std::to_string(owner.IterCount()) +
                     "  E=" + FormatFixed(t, 6, 12, FSep));
            }
            if (FProgress)
                ReportProgress(FProgress,
                               owner.Max_Iteration > 0
                                   ? static_cast<double>(owner.IterCount()) / owner.Max_Iteration
                                   : 0.5);
        };
    }
    SetShapeKey(FShape);
}

TDecomposeFit::~TDecomposeFit() = default;

void TDecomposeFit::Emit(const std::string& line) {
    if (OnProtocol)
        OnProtocol(line);
    else if (FMemo)
        FMemo->push_back(line);
}

TKV_GetXY_Func* TDecomposeFit::FindLine(const std::string& key, int k) const {
    const std::string name = Lower(key + std::to_string(k));
    for (const auto* family : {&Gauss, &Koshi, &Koshi15, &Koshi2})
        for (const auto& f : *family)
            if (Lower(f->Name) == name) return f.get();
    return nullptr;
}

void TDecomposeFit::SetShapeKey(const std::string& key) {
    std::vector<TKV_GetXY_Func*> lines(kDecomposeMaxLines + 1, nullptr);
    for (int k = 1; k <= kDecomposeMaxLines; ++k) {
        lines[static_cast<size_t>(k)] = FindLine(key, k);
        if (!lines[static_cast<size_t>(k)]) throw Error("Неизвестная форма линий: \"" + key + "\"");
    }
    FShape = key;
    FLines = std::move(lines);
}

TKV_GetXY_Func& TDecomposeFit::Line(int k) const {
    return *FLines[static_cast<size_t>(k)];
}

TKV_Optimization* TDecomposeFit::FindMinimiser(const std::string& key) const {
    const std::string name = Lower(key);
    for (const TKV_Optimization* o : {static_cast<const TKV_Optimization*>(&opti),
                                      static_cast<const TKV_Optimization*>(&opti46),
                                      static_cast<const TKV_Optimization*>(&opti108)})
        if (Lower(o->Name) == name) return const_cast<TKV_Optimization*>(o);
    return nullptr;
}

void TDecomposeFit::TableToFunc(const TStringGrid& table, int m, char sep) {
    if (m < 1 || m > kDecomposeMaxLines)
        throw Error("Число линий должно быть от 1 до " + std::to_string(kDecomposeMaxLines));
    std::vector<double> p(FP), in(FI), w(FW);
    for (int k = 1; k <= m; ++k) {
        const size_t i = static_cast<size_t>(k);
        p[i] = ParseNumber(table.Cell(1, k), sep);
        in[i] = ParseNumber(table.Cell(2, k), sep);
        w[i] = ParseNumber(table.Cell(3, k), sep);
        if (w[i] == 0)
            throw Error("Полуширина линии №" + std::to_string(k) + " не может быть равна нулю");
    }
    FP = std::move(p);
    FI = std::move(in);
    FW = std::move(w);
    FM = m;
    for (int k = 1; k <= m; ++k) {
        TKV_GetXY_Func& f = Line(k);
        const size_t i = static_cast<size_t>(k);
        f.SetPosition(FP[i]);
        f.SetMultiplier(FI[i]);
        f.SetWidth_LR(FW[i]);
    }
}

void TDecomposeFit::FuncToTable(TStringGrid& table, char sep) const {
    if (table.RowCount() < FM + 1) table.SetRowCount(FM + 1);
    for (int k = 1; k <= FM; ++k) {
        const TKV_GetXY_Func& f = Line(k);
        table.SetCell(0, k, std::to_string(k));
        table.SetCell(1, k, FormatFixed(f.Position(), 5, 12, sep));
        table.SetCell(2, k, FormatFixed(f.Multiplier(), 5, 12, sep));
        table.SetCell(3, k, FormatFixed(f.Width_LR(), 5, 12, sep));
    }
}

void TDecomposeFit::PrepareData() {
    FX.clear();
    FY.clear();
    if (FData) FData->GetXYVectors(FX, FY);
    if (FX.empty()) throw Error("Массив данных пуст: разделять нечего");
    double s = 0;
    for (double y : FY) s += y * y;
    if (!(s > 0) || !std::isfinite(s))
        throw Error(s == 0 ? "Все ординаты массива данных равны нулю: разделять нечего"
                           : "Ординаты массива данных не являются конечными числами");
    FSumY2 = s;
    FModel.assign(FX.size(), 0.0);
}

void TDecomposeFit::LoadParams(const TOptParams& p) {
    for (int k = 1; k <= FM; ++k) {
        TKV_GetXY_Func& f = Line(k);
        const size_t i = static_cast<size_t>(k), j = static_cast<size_t>(3 * k);
        f.SetPosition(FP[i] * p[j - 3]);
        f.SetMultiplier(FI[i] * p[j - 2]);
        f.SetWidth_LR(FW[i] * p[j - 1]);
    }
}

double TDecomposeFit::Target(const TOptParams& p) {
    LoadParams(p);
    const size_t n = FX.size();
    double* model = FModel.data();
    const double* x = FX.data();
    std::fill(model, model + n, 0.0);
    for (int k = 1; k <= FM; ++k) AccumulateLine(Line(k), x, model, n);
    return SquaredResidual(FY.data(), model, nullptr, n) / FSumY2;
}

void TDecomposeFit::Calculate(TStringGrid& table, int m, const TDecomposeOptions& options, char sep,
                              std::vector<std::string>& memo, const TProgressSink& progress) {
    TKV_Optimization* o = FindMinimiser(options.Method);
    if (!o) throw Error("Неизвестный метод оптимизации: \"" + options.Method + "\"");
    SetShapeKey(options.Shape);
    TableToFunc(table, m, sep);
    PrepareData();

    o->SetParamCount(3 * FM);
    for (int i = 0; i < 3 * FM; ++i) o->SetParam(i, 1.0);
    o->Min_Error = options.Error;
    o->SetUni_Step(options.StartStep);
    o->Max_Iteration = options.Iterations;
    o->Min_Step = options.MinStep;
    FProtocol = options.Protocol;
    FSep = sep;
    FMemo = &memo;
    Emit("********  " + o->Caption + "  ********");
    FTrackBest = true;
    FBest.clear();
    FProgress = progress;
    struct Reset {
        TDecomposeFit* f;
        ~Reset() {
            f->FProtocol = 0;
            f->FMemo = nullptr;
            f->FTrackBest = false;
            f->FProgress = nullptr;
        }
    } reset{this};
    try {
        o->Execute();
    } catch (...) {
        // The lines go back to the table's values (a stopped or failed run leaves no trial).
        LoadParams(TOptParams(static_cast<size_t>(3 * FM), 1.0));
        throw;
    }
    if (!FBest.empty()) LoadParams(FBest);
    FuncToTable(table, sep);
}

void TDecomposeFit::UpdateGraph(TKV_GetXY& model, TKV_GetXY& residual, TKV_GetXY* const lines[]) {
    for (int k = 0; k < kDecomposeMaxLines; ++k)
        if (lines[k]) lines[k]->Exp_List_Enable = false;

    std::vector<double> x, y;
    if (FData) FData->GetXYVectors(x, y);
    const size_t n = x.size();
    // One point: the curves, the model and the residual at that abscissa alone.
    const size_t intervals = n >= 2 ? n - 1 : n;
    const int sub = n >= 2 ? 10 : 1;

    std::vector<double> xs;
    xs.reserve(intervals * static_cast<size_t>(sub));
    for (size_t i = 0; i < intervals; ++i) {
        const double x0 = x[i];
        const double dx = n >= 2 ? (x[i + 1] - x[i]) / 10 : 0;
        for (int s = 0; s < sub; ++s) xs.push_back(x0 + s * dx);
    }
    std::vector<double> fs(xs.size());
    std::vector<double> res(y), mod(intervals, 0.0);
    for (int k = 1; k <= FM; ++k) {
        TKV_GetXY_Func& f = Line(k);
        f.EvaluateBatch(xs.data(), fs.data(), xs.size());
        for (size_t i = 0; i < intervals; ++i) {
            const double v = fs[i * static_cast<size_t>(sub)];  // the value at x_i
            res[i] = res[i] - v;
            mod[i] = k == 1 ? v : mod[i] + v;
        }
        if (TKV_GetXY* a = lines[k - 1]) {
            a->Exp_List_Enable = true;
            a->Clear();
            AppendPoints(*a, xs, fs);
        }
    }
    for (int k = FM + 1; k <= kDecomposeMaxLines; ++k)
        if (TKV_GetXY* a = lines[k - 1]) a->Clear();
    if (n >= 2) res[n - 1] = res[n - 2];

    residual.Clear();
    AppendPoints(residual, x, res);
    model.Clear();
    std::vector<double> mx(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(intervals));
    AppendPoints(model, mx, mod);
}

}  // namespace rp
