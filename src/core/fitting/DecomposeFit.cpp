#include "core/fitting/DecomposeFit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/fitting/DecomposeKernels.h"

namespace rp {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The component names of a shape's lines: its key with a capital first letter ("Gauss",
// "Koshi15", "Pearson_a") followed by the line's number.
std::string LinePrefix(const char* key) {
    std::string s(key);
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

bool IsWidthIndex(const TShapeEntry& e, int j) {
    return j == 2 || (e.Asymmetric && j == 3);
}

int BackgroundRowOf(const TStringGrid& table) {
    for (int r = 1; r < table.RowCount(); ++r)
        if (table.Cell(0, r) == kBackgroundRow) return r;
    return -1;
}

constexpr const char* kLmCaption = "Метод Левенберга-Марквардта";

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
        {"lm", "Левенберга-Марквардта"},
    };
    return v;
}

const std::vector<TDecomposeChoice>& DecomposeShapes() {
    static const std::vector<TDecomposeChoice> v = [] {
        std::vector<TDecomposeChoice> out;
        for (const TShapeEntry& e : ShapeTable()) out.push_back({e.Key, e.LineText});
        return out;
    }();
    return v;
}

const std::vector<TDecomposeChoice>& DecomposeBackgrounds() {
    static const std::vector<TDecomposeChoice> v = [] {
        std::vector<TDecomposeChoice> out;
        for (int k = bgNone; k <= bgQuadratic; ++k)
            out.push_back({BackgroundKey(k), BackgroundText(k)});
        return out;
    }();
    return v;
}

const std::vector<TDecomposeChoice>& DecomposeWeights() {
    static const std::vector<TDecomposeChoice> v = [] {
        std::vector<TDecomposeChoice> out;
        for (int k = wtOne; k <= wtColumn; ++k) out.push_back({WeightKey(k), WeightText(k)});
        return out;
    }();
    return v;
}

const std::vector<std::string>& DecomposeTableHeader() {
    static const std::vector<std::string> h = {"Линия№", "Положение", "Интенсив.", "Полуширина"};
    return h;
}

std::vector<std::string> DecomposeTableHeader(const std::string& shapeKey) {
    const TShapeEntry* e = FindShapeKey(shapeKey);
    if (!e) return DecomposeTableHeader();
    std::vector<std::string> h = {"Линия№"};
    for (const TShapeParam& p : e->Params) h.push_back(p.Title);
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

int TableLineCount(const TStringGrid& table) {
    const int bg = BackgroundRowOf(table);
    return bg > 0 ? bg - 1 : std::max(0, table.RowCount() - 1);
}

TStringGrid TableLinesOnly(const TStringGrid& table) {
    TStringGrid t = table;
    const int bg = BackgroundRowOf(t);
    if (bg > 0) t.SetRowCount(bg);
    return t;
}

namespace {

// Moves the background row (if any) off the table and gives it back for PutBack.
struct TBackgroundAside {
    explicit TBackgroundAside(TStringGrid& t) : table(t) {
        const int r = BackgroundRowOf(t);
        if (r < 0) return;
        for (int c = 0; c < t.ColCount(); ++c) cells.push_back(t.Cell(c, r));
        t.SetRowCount(r);
    }
    void PutBack() {
        if (cells.empty()) return;
        const int r = table.RowCount();
        table.SetRowCount(r + 1);
        for (size_t c = 0; c < cells.size(); ++c) table.SetCell(static_cast<int>(c), r, cells[c]);
    }
    TStringGrid& table;
    std::vector<std::string> cells;
};

}  // namespace

void AddTableLine(TStringGrid& table, const std::string& intensity, const std::string& width) {
    const int m = TableLineCount(table);
    if (m > kDecomposeMaxLines - 1) throw Error("Больше не лезет....");
    TBackgroundAside bg(table);
    const int row = m + 1;
    table.SetRowCount(row + 1);
    table.SetCell(0, row, std::to_string(row));
    table.SetCell(1, row, table.Cell(1, row - 1));
    table.SetCell(2, row, intensity);
    table.SetCell(3, row, width);
    bg.PutBack();
}

void DeleteTableLine(TStringGrid& table, int row) {
    const int m = TableLineCount(table);
    if (!(m > 1 && row >= 1 && row <= m)) throw Error("Не могу удалить!");
    TBackgroundAside bg(table);
    for (int r = row; r < table.RowCount() - 1; ++r)
        for (int c = 1; c < table.ColCount(); ++c) table.SetCell(c, r, table.Cell(c, r + 1));
    table.SetRowCount(table.RowCount() - 1);
    bg.PutBack();
}

void RenumberTable(TStringGrid& table) {
    const int m = TableLineCount(table);
    for (int r = 1; r <= m; ++r) table.SetCell(0, r, std::to_string(r));
}

void CompleteTable(TStringGrid& table, const std::string& shapeKey, char sep) {
    const TShapeEntry* e = FindShapeKey(shapeKey);
    if (!e) return;
    const int m = TableLineCount(table);
    for (int r = 1; r <= m; ++r)
        for (int j = 3; j < e->ParamCount(); ++j) {
            if (table.Cell(1 + j, r).find_first_not_of(" \t") != std::string::npos) continue;
            const TShapeParam& p = e->Params[static_cast<size_t>(j)];
            table.SetCell(
                1 + j, r,
                p.Role == prWidthRight ? table.Cell(3, r) : FormatFixed(p.Default, 5, 12, sep));
        }
}

namespace {

// The count of numbers (blank-separated words) on every line after the title, or -1 when the
// lines differ (empty lines do not count).
int WordsPerLine(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string line;
    std::getline(in, line);
    int count = -1;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int n = 0;
        for (std::string w; words >> w;) ++n;
        if (n == 0) continue;
        if (count >= 0 && n != count) return -1;
        count = n;
    }
    return count;
}

}  // namespace

void ReadLineTable(TStringGrid& table, const std::string& bytes, int maxRows, char sep) {
    const int n = WordsPerLine(bytes);
    table.SetColCount(n > kDecomposeCols - 1 ? 1 + n : kDecomposeCols);
    ReadTableFile(table, bytes, toSkipRow0 | toSkipCol0, maxRows, sep);
}

TStringGrid LoadLineTable(const std::string& fileName, int maxRows, char sep) {
    TStringGrid table = DecomposeTable(sep);
    ReadLineTable(table, ReadWholeFile(fileName, size_t(1) << 24), maxRows, sep);
    return table;
}

// ---- TDecomposeFit ----

TDecomposeFit::TDecomposeFit() : FBase(kDecomposeMaxLines + 1) {
    for (const TShapeEntry& e : ShapeTable()) FSets.push_back(TLineSet{&e, {}});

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
            if (FTrackBest) {
                const size_t len =
                    static_cast<size_t>(VectorLength(static_cast<int>(FBackground.size())));
                if (FBest.empty() || t < FBestValue || std::isnan(FBestValue)) {
                    FBestValue = t;
                    FBest.assign(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(len));
                }
                TOptParams q(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(len));
                if (MendVector(q) &&
                    (FBestOk.empty() || t < FBestOkValue || std::isnan(FBestOkValue))) {
                    FBestOkValue = t;
                    FBestOk = std::move(q);
                }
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

const TDecomposeFit::TLineSet* TDecomposeFit::FindSet(const std::string& key) const {
    const TShapeEntry* e = FindShapeKey(key);
    if (!e) return nullptr;
    for (const TLineSet& s : FSets)
        if (s.Shape == e) return &s;
    return nullptr;
}

TKV_GetXY_Func* TDecomposeFit::FindLine(const std::string& key, int k) const {
    const TLineSet* s = FindSet(key);
    if (!s || k < 1 || k > kDecomposeMaxLines) return nullptr;
    if (s->Lines.empty()) {
        std::vector<std::unique_ptr<TKV_GetXY_Func>> lines;
        for (int j = 1; j <= kDecomposeMaxLines; ++j) {
            std::unique_ptr<TKV_GetXY_Func> f(s->Shape->Create());
            f->Name = LinePrefix(s->Shape->Key) + std::to_string(j);
            lines.push_back(std::move(f));
        }
        s->Lines = std::move(lines);  // all twelve or none
    }
    return s->Lines[static_cast<size_t>(k - 1)].get();
}

void TDecomposeFit::SetShapeKey(const std::string& key) {
    const TLineSet* s = FindSet(key);
    if (!s) throw Error("Неизвестная форма линий: \"" + key + "\"");
    FShape = key;
    FShapeEntry = s->Shape;
}

TKV_GetXY_Func& TDecomposeFit::Line(int k) const {
    return *FindLine(FShape, k);
}

TKV_Optimization* TDecomposeFit::FindMinimiser(const std::string& key) const {
    const std::string name = Lower(key);
    for (const TKV_Optimization* o : {static_cast<const TKV_Optimization*>(&opti),
                                      static_cast<const TKV_Optimization*>(&opti46),
                                      static_cast<const TKV_Optimization*>(&opti108)})
        if (Lower(o->Name) == name) return const_cast<TKV_Optimization*>(o);
    return nullptr;
}

double TDecomposeFit::Base(int k, int j) const {
    const std::vector<double>& b = FBase[static_cast<size_t>(k)];
    return j >= 0 && static_cast<size_t>(j) < b.size() ? b[static_cast<size_t>(j)] : 0.0;
}

void TDecomposeFit::TableToFunc(const TStringGrid& table, int m, char sep) {
    if (m < 1 || m > kDecomposeMaxLines)
        throw Error("Число линий должно быть от 1 до " + std::to_string(kDecomposeMaxLines));
    const TShapeEntry& e = *FShapeEntry;
    const int np = e.ParamCount();
    std::vector<std::vector<double>> base(FBase);
    for (int k = 1; k <= m; ++k) {
        std::vector<double>& b = base[static_cast<size_t>(k)];
        b.assign(static_cast<size_t>(np), 0.0);
        for (int j = 0; j < np; ++j) {
            const std::string cell = table.Cell(1 + j, k);
            const TShapeParam& par = e.Params[static_cast<size_t>(j)];
            if (j >= 3 && cell.find_first_not_of(" \t") == std::string::npos) {
                // An absent extra cell: the right width follows the left one, the exponent
                // and the mixing take the shape's default.
                b[static_cast<size_t>(j)] = par.Role == prWidthRight ? b[2] : par.Default;
                continue;
            }
            b[static_cast<size_t>(j)] = ParseNumber(cell, sep);
        }
        for (int j = 2; j < np; ++j)
            if (IsWidthIndex(e, j) && b[static_cast<size_t>(j)] == 0)
                throw Error("Полуширина линии №" + std::to_string(k) + " не может быть равна нулю");
        if (np > 3 && !IsWidthIndex(e, np - 1) && e.Params.back().Domain == pdPositive &&
            b[static_cast<size_t>(np - 1)] == 0)
            throw Error("Показатель степени линии №" + std::to_string(k) +
                        " не может быть равен нулю");
    }
    std::vector<double> background;
    const int bgRow = BackgroundRowOf(table);
    if (bgRow > m) {
        for (int c = 1; c <= bgQuadratic; ++c) {
            const std::string cell = table.Cell(c, bgRow);
            if (cell.find_first_not_of(" \t") == std::string::npos) break;
            background.push_back(ParseNumber(cell, sep));
        }
    }
    FBase = std::move(base);
    FBackground = std::move(background);
    FBackgroundStart = FBackground;
    FM = m;
    for (int k = 1; k <= m; ++k) {
        TKV_GetXY_Func& f = Line(k);
        const std::vector<double>& b = FBase[static_cast<size_t>(k)];
        f.SetPosition(b[0]);
        f.SetMultiplier(b[1]);
        for (int j = 2; j < np; ++j) f.SetParam(j, b[static_cast<size_t>(j)]);
    }
}

void TDecomposeFit::FuncToTable(TStringGrid& table, char sep) const {
    const TShapeEntry& e = *FShapeEntry;
    const int np = e.ParamCount();
    {
        const int bg = BackgroundRowOf(table);
        if (bg > 0) table.SetRowCount(bg);
    }
    table.SetColCount(std::max(kDecomposeCols, 1 + np));
    const std::vector<std::string> header = DecomposeTableHeader(FShape);
    for (int c = 0; c < table.ColCount(); ++c)
        table.SetCell(c, 0,
                      c < static_cast<int>(header.size()) ? header[static_cast<size_t>(c)] : "");
    if (table.RowCount() < FM + 1) table.SetRowCount(FM + 1);
    for (int k = 1; k <= FM; ++k) {
        const TKV_GetXY_Func& f = Line(k);
        table.SetCell(0, k, std::to_string(k));
        for (int j = 0; j < np; ++j)
            table.SetCell(1 + j, k, FormatFixed(f.GetParam(j), 5, 12, sep));
    }
    if (!FBackground.empty()) {
        const int r = table.RowCount();
        table.SetRowCount(r + 1);
        table.SetCell(0, r, kBackgroundRow);
        for (size_t c = 0; c < FBackground.size(); ++c)
            table.SetCell(static_cast<int>(c) + 1, r, FormatFixed(FBackground[c], 5, 12, sep));
    }
}

void TDecomposeFit::PrepareData(int weight) {
    FX.clear();
    FY.clear();
    if (FData) FData->GetXYVectors(FX, FY);
    if (FX.empty()) throw Error("Массив данных пуст: разделять нечего");
    std::vector<double> w;
    if (weight != wtOne) w = FitWeights(weight, FY, FSigma);
    double s = 0, ymax = 0;
    for (size_t i = 0; i < FY.size(); ++i) {
        s += (w.empty() ? 1.0 : w[i]) * FY[i] * FY[i];
        ymax = std::max(ymax, std::fabs(FY[i]));
    }
    if (!(s > 0) || !std::isfinite(s))
        throw Error(s == 0 ? "Все ординаты массива данных равны нулю: разделять нечего"
                           : "Ординаты массива данных не являются конечными числами");
    FW = std::move(w);
    FSumY2 = s;
    FModel.assign(FX.size(), 0.0);
    FAscending = std::is_sorted(FX.begin(), FX.end());
    // Units of the background offsets of a direct search: the profile's largest value per
    // power of its abscissa range.
    const auto [lo, hi] = std::minmax_element(FX.begin(), FX.end());
    const double range = *hi > *lo ? *hi - *lo : 1.0;
    FBgScale = {ymax, ymax / range, ymax / (range * range)};
}

int TDecomposeFit::VectorLength(int background) const {
    return FM * ParamsPerLine() + background;
}

void TDecomposeFit::LoadParams(const TOptParams& p) {
    const int np = ParamsPerLine();
    for (int k = 1; k <= FM; ++k) {
        TKV_GetXY_Func& f = Line(k);
        const std::vector<double>& b = FBase[static_cast<size_t>(k)];
        const size_t j0 = static_cast<size_t>((k - 1) * np);
        f.SetPosition(b[0] * p[j0]);
        f.SetMultiplier(b[1] * p[j0 + 1]);
        for (int j = 2; j < np; ++j)
            f.SetParam(j, b[static_cast<size_t>(j)] * p[j0 + static_cast<size_t>(j)]);
    }
    // The background offsets (a vector without them leaves the background as it is).
    const size_t j0 = static_cast<size_t>(FM * np);
    for (size_t c = 0; c < FBackground.size() && j0 + c < p.size(); ++c) {
        const double start = c < FBackgroundStart.size() ? FBackgroundStart[c] : 0.0;
        const double unit = c < FBgScale.size() ? FBgScale[c] : 1.0;
        FBackground[c] = start + unit * (p[j0 + c] - 1);
    }
}

bool TDecomposeFit::MendVector(TOptParams& p) const {
    const TShapeEntry& e = *FShapeEntry;
    const int np = e.ParamCount();
    bool ok = true;
    for (int k = 1; k <= FM; ++k) {
        const std::vector<double>& b = FBase[static_cast<size_t>(k)];
        const size_t j0 = static_cast<size_t>((k - 1) * np);
        for (int j = 1; j < np; ++j) {
            double& q = p[j0 + static_cast<size_t>(j)];
            const double v = b[static_cast<size_t>(j)] * q;
            if (IsWidthIndex(e, j)) {
                if (v < 0) q = -q;  // (w/2)^2: the same curve
                continue;
            }
            switch (e.Params[static_cast<size_t>(j)].Domain) {
                case pdPositive:
                    ok = ok && (j == 1 ? v >= 0 : v > 0);
                    break;
                case pdUnit:
                    ok = ok && v >= 0 && v <= 1;
                    break;
                default:
                    break;
            }
        }
    }
    return ok;
}

double TDecomposeFit::BackgroundAt(double x) const {
    double b = 0;
    for (size_t c = FBackground.size(); c-- > 0;) b = b * x + FBackground[c];
    return b;
}

double TDecomposeFit::Target(const TOptParams& p) {
    if (p.size() < static_cast<size_t>(VectorLength()))
        throw Error("Вектор параметров короче числа параметров линий (" + std::to_string(p.size()) +
                    " < " + std::to_string(VectorLength()) + ")");
    LoadParams(p);
    const size_t n = FX.size();
    double* model = FModel.data();
    const double* x = FX.data();
    std::fill(model, model + n, 0.0);
    // Each line only within its reach, as in the least-squares fits (SumModel.h).
    for (int k = 1; k <= FM; ++k)
        AccumulateLineWithinReach(Line(k), x, model, n, FAscending, kValueReach);
    if (!FBackground.empty())
        for (size_t i = 0; i < n; ++i) model[i] += BackgroundAt(x[i]);
    return SquaredResidual(FY.data(), model, FW.empty() ? nullptr : FW.data(), n) / FSumY2;
}

TSumModel TDecomposeFit::MakeModel() {
    TSumModel m;
    std::vector<int> all(static_cast<size_t>(ParamsPerLine()));
    for (size_t j = 0; j < all.size(); ++j) all[j] = static_cast<int>(j);
    for (int k = 1; k <= FM; ++k) m.Terms.push_back({&Line(k), all});
    m.Background = FBackground;
    return m;
}

TDecomposeResult TDecomposeFit::MakeResult(TFitStatistics s) {
    TSumModel m = MakeModel();
    std::vector<double> f(FX.size());
    m.Evaluate(FX.data(), f.data(), f.size());
    ComputeStatistics(FY, f, FW, static_cast<int>(m.ParamCount()), s);
    const TFitErrors e = FitErrors(m, FX, FW, s.Chi2Red);
    TDecomposeResult r;
    for (size_t k = 0; k < m.Terms.size(); ++k) r.Lines.push_back(LineResultOf(m, k, e));
    r.Background = FBackground;
    r.SigmaBackground = BackgroundSigma(m, e);
    r.Stats = std::move(s);
    return r;
}

TDecomposeResult TDecomposeFit::RunDirect(TKV_Optimization& o, const TDecomposeOptions& options,
                                          const TProgressSink& progress) {
    const int len = VectorLength(static_cast<int>(FBackground.size()));
    o.SetParamCount(len);
    for (int i = 0; i < len; ++i) o.SetParam(i, 1.0);
    o.Min_Error = options.Error;
    o.SetUni_Step(options.StartStep);
    o.Max_Iteration = options.Iterations;
    o.Min_Step = options.MinStep;
    Emit("********  " + o.Caption + "  ********");
    FTrackBest = true;
    FBest.clear();
    FBestOk.clear();
    FProgress = progress;
    struct Reset {
        TDecomposeFit* f;
        ~Reset() {
            f->FTrackBest = false;
            f->FProgress = nullptr;
        }
    } reset{this};
    o.Execute();
    // The minimisers leave their last trial point, which for the simplex and Powell's method
    // may be worse than the best one evaluated.
    TFitStatistics s;
    if (!FBestOk.empty()) {
        LoadParams(FBestOk);
        s.Mended = FBestOk != FBest;
    } else if (!FBest.empty()) {
        LoadParams(FBest);
    }
    s.Method = options.Method;
    s.Evaluations = o.IterCount();
    s.Iterations = o.IterCount();
    s.Converged = !(o.IterCount() > o.Max_Iteration && o.Max_Iteration > 0);
    s.Stop = s.Converged ? "stopped by the method's own test" : "evaluation limit reached";
    return MakeResult(std::move(s));
}

TDecomposeResult TDecomposeFit::RunLevenbergMarquardt(const TDecomposeOptions& options,
                                                      const TProgressSink& progress) {
    Emit(std::string("********  ") + kLmCaption + "  ********");
    TSumModel m = MakeModel();
    TLmOptions o;
    o.MaxIterations = options.Iterations;
    o.Progress = progress;
    if (options.Protocol == 1 || options.Protocol == 2)
        o.OnIteration = [this](int iteration, double wssr) {
            Emit("  I=" + std::to_string(iteration) + "  E=" + FormatFixed(wssr, 6, 12, FSep));
        };
    TFitStatistics s = FitLevenbergMarquardt(m, FX, FY, FW, o);
    FBackground = m.Background;
    return MakeResult(std::move(s));
}

TDecomposeResult TDecomposeFit::Calculate(TStringGrid& table, int m,
                                          const TDecomposeOptions& options, char sep,
                                          std::vector<std::string>& memo,
                                          const TProgressSink& progress) {
    const bool lm = options.Method == "lm";
    TKV_Optimization* o = lm ? nullptr : FindMinimiser(options.Method);
    if (!lm && !o) throw Error("Неизвестный метод оптимизации: \"" + options.Method + "\"");
    if (options.Background < bgNone || options.Background > bgQuadratic)
        throw Error("Неизвестный порядок фона: " + std::to_string(options.Background));
    SetShapeKey(options.Shape);
    TableToFunc(table, m, sep);
    PrepareData(options.Weight);
    FBackground.resize(static_cast<size_t>(options.Background), 0.0);
    FBackgroundStart = FBackground;

    FProtocol = options.Protocol;
    FSep = sep;
    FMemo = &memo;
    struct Reset {
        TDecomposeFit* f;
        ~Reset() {
            f->FProtocol = 0;
            f->FMemo = nullptr;
        }
    } reset{this};
    TDecomposeResult result;
    try {
        result = lm ? RunLevenbergMarquardt(options, progress) : RunDirect(*o, options, progress);
    } catch (...) {
        // The lines go back to the table's values (a stopped or failed run leaves no trial).
        LoadParams(TOptParams(static_cast<size_t>(VectorLength(options.Background)), 1.0));
        throw;
    }
    FuncToTable(table, sep);
    return result;
}

void TDecomposeFit::UpdateGraph(TKV_GetXY& model, TKV_GetXY& residual, TKV_GetXY* const lines[],
                                TKV_GetXY* background) {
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
    // The lines are drawn on the background.
    std::vector<double> base(xs.size(), 0.0);
    if (!FBackground.empty())
        for (size_t i = 0; i < xs.size(); ++i) base[i] = BackgroundAt(xs[i]);
    std::vector<double> fs(xs.size());
    std::vector<double> res(y), mod(intervals, 0.0);
    for (size_t i = 0; i < intervals; ++i) {
        const double b = base[i * static_cast<size_t>(sub)];
        res[i] -= b;
        mod[i] = b;
    }
    for (int k = 1; k <= FM; ++k) {
        TKV_GetXY_Func& f = Line(k);
        f.EvaluateBatch(xs.data(), fs.data(), xs.size());
        for (size_t i = 0; i < intervals; ++i) {
            const double v = fs[i * static_cast<size_t>(sub)];  // the value at x_i
            res[i] = res[i] - v;
            mod[i] = k == 1 && FBackground.empty() ? v : mod[i] + v;
        }
        if (TKV_GetXY* a = lines[k - 1]) {
            a->Exp_List_Enable = true;
            a->Clear();
            if (!FBackground.empty())
                for (size_t i = 0; i < fs.size(); ++i) fs[i] += base[i];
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
    if (background) {
        background->Clear();
        if (!FBackground.empty()) {
            std::vector<double> b(n);
            for (size_t i = 0; i < n; ++i) b[i] = BackgroundAt(x[i]);
            AppendPoints(*background, x, b);
        }
    }
}

}  // namespace rp
