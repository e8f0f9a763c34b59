#pragma once
// Decomposition of overlapping maxima: a measured profile as the sum of up to twelve
// analytic lines of one common shape and a polynomial background, refined all at once by a
// chosen method, with the statistics and standard errors of the result.
//
// Setting up a fit from a .tf4 table of lines (position, intensity, half-width per line) and
// running Levenberg-Marquardt:
//
//     rp::TKV_GetXYBuffer xy;  ...                          // the measured profile
//     rp::TStringGrid table = rp::DecomposeTable('.');
//     rp::LoadTableFile(table, "lines.tf4", rp::toSkipRow0 | rp::toSkipCol0, 13, '.');
//     const int m = rp::TableLineCount(table);
//     rp::TDecomposeFit fit;
//     fit.SetData(&xy);
//     fit.SetSigma(sigma);                                 // only for rp::wtColumn
//     rp::TDecomposeOptions o;
//     o.Method = "lm";  o.Shape = "pvoigt";
//     o.Background = rp::bgLinear;  o.Weight = rp::wtSqrt;
//     std::vector<std::string> memo;                       // caption and protocol lines
//     rp::TDecomposeResult r = fit.Calculate(table, m, o, '.', memo);
//     r.Stats.WSSR, r.Stats.Chi2Red, r.Stats.Rp, r.Stats.Rwp, r.Stats.Evaluations
//     r.Lines[k].Position, .Height, .Fwhm, .Area and .SigmaPosition … .SigmaArea
//     r.Lines[k].Params[j].Value / .Sigma             // the shape's own parameters
//     r.Background[c] / r.SigmaBackground[c]           // a0 + a1*x (+ a2*x^2)
//     rp::FitReport(r.Stats, r.Lines, r.Background, r.SigmaBackground, '.')  // memo texts
//     fit.UpdateGraph(model, residual, lines, &background);   // arrays for a chart or files
//
// The table is the master copy of the lines between commands: TableToFunc copies rows 1..M
// into the line functions and the base values, FuncToTable writes fitted values back. Its
// columns follow the shape: the line number, position, intensity, then the shape's widths
// and extra parameter (DecomposeTableHeader); a missing extra cell takes the shape's default
// (the right width that of the left). With a background the row after the lines is "Фон",
// holding a0, a1, a2; the table functions below keep it last, and it is not a line.
//
// Methods: "lm" fits the lines' own parameters by Levenberg-Marquardt (heights and widths
// kept positive, the target sum w_i (y_i - model_i)^2); the direct-search minimisers "opti",
// "opti46", "opti108" move factors (starting at 1.0) on the base values, and for the
// background offsets in units of the profile's scale, minimising the relative target
//     sum_i w_i (y_i - model_i)^2 / sum_i w_i y_i^2
// (w_i = 1 by default: the profile's own relative squared residual). Their result is the
// best admissible vector they evaluated: a negative width is the same curve as its absolute
// value, and a vector with a negative height is passed over for the best one without.
//
// Line k of the shape key s is the function named s followed by k (case-insensitive: shape
// "koshi15" and k = 3 give Koshi153); the minimiser is the one named by the method key.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/SumModel.h"
#include "core/fitting/UKV_Optimization.h"
#include "core/model/ShapeTable.h"
#include "core/model/UKV_GetXY.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

inline constexpr int kDecomposeMaxLines = 12;
inline constexpr int kDecomposeCols = 4;
// Column 0 of the background row.
inline constexpr const char* kBackgroundRow = "Фон";

// A choice of a lookup list: the key (a component name or shape key) and the text shown.
struct TDecomposeChoice {
    const char* key;
    const char* text;
};
// "opti" "Хука-Дживса / равный шаг", "opti46" "Нелдера-Мида / равный шаг",
// "opti108" "Сопряженных направлений Пауэла", "lm" "Левенберга-Марквардта".
const std::vector<TDecomposeChoice>& DecomposeMethods();
// The shapes of the shape table: "gauss" "Гаусс", "koshi" "Коши", "koshi15" "Коши^1.5
// (промежуточный)", "koshi2" "Коши^2 (модифицированный)", "pearson" "Пирсон VII", "pvoigt"
// "Псевдо-Фойгт", then the asymmetric forms ("gauss_a" "Гаусс асимметричный", …).
const std::vector<TDecomposeChoice>& DecomposeShapes();
// The background orders: "none" "Нет", "constant", "linear", "quadratic".
const std::vector<TDecomposeChoice>& DecomposeBackgrounds();
// The weights: "one" "σ = 1", "sqrt" "σ = √y", "column" "σ из файла".
const std::vector<TDecomposeChoice>& DecomposeWeights();

// Header texts of the line table: "Линия№", "Положение", "Интенсив.", "Полуширина" (and for
// other shapes their own width and extra columns).
const std::vector<std::string>& DecomposeTableHeader();
std::vector<std::string> DecomposeTableHeader(const std::string& shapeKey);
// The table of a new window: the header and row 1 = "1", 1.00, 2.00, 3.00.
TStringGrid DecomposeTable(char sep);

// The settings of a calculation (the controls of the options pages and their defaults).
struct TDecomposeOptions {
    std::string Method = "opti";    // "opti", "opti46", "opti108", "lm"
    std::string Shape = "koshi15";  // a key of DecomposeShapes
    int Iterations = 1000;          // Max_Iteration (evaluations); for "lm" its iterations
    double MinStep = 1e-5;          // Min_Step
    double StartStep = 0.1;         // Uni_Step
    double Error = 1e-8;            // Min_Error
    int Protocol = 0;               // 0 none, 1 short, 2 detailed (1 and 2 write the same)
    int Background = bgNone;        // TBackgroundKind: the number of coefficients
    int Weight = wtOne;             // TWeightKind
};
inline constexpr int kIterationsMin = 100;
inline constexpr int kIterationsMax = 8000;

// The numbers of a calculation.
struct TDecomposeResult {
    TFitStatistics Stats;
    std::vector<TLineResult> Lines;  // lines 1..M
    std::vector<double> Background;  // a0, a1, a2 (as many as the background has)
    std::vector<double> SigmaBackground;
};

// Table operations of the window on its grid (lines in rows 1..M, then perhaps the
// background row). They raise rp::Error with the user's message when refused.
// M: the rows after the header that are lines.
int TableLineCount(const TStringGrid& table);
// The table without its background row (what is saved as a table of lines).
TStringGrid TableLinesOnly(const TStringGrid& table);
// "Добавить": a new row k = M + 1 with the position of the row above, the intensity and
// half-width texts given; "Больше не лезет...." when M > 11.
void AddTableLine(TStringGrid& table, const std::string& intensity, const std::string& width);
// "Удалить": removes line row r (1 <= r <= M, M > 1), moving the rows below up;
// "Не могу удалить!" otherwise. Column 0 keeps the numbers of the remaining rows.
void DeleteTableLine(TStringGrid& table, int row);
// After a table was loaded: column 0 of rows 1..M renumbered 1..M.
void RenumberTable(TStringGrid& table);
// Empty cells of the extra columns of `shapeKey` (beyond the half-width) in rows 1..M filled
// with the values TableToFunc would take for them (the right width that of the left, the
// shape's default exponent or mixing), so that a saved table holds every number.
void CompleteTable(TStringGrid& table, const std::string& shapeKey, char sep);
// A table file of lines (.tf4: a title line, then per line its position, intensity, widths
// and the shape's other parameters) read into rows 1 … maxRows of `table` (row 0 kept). When
// every line of the file holds the same count of numbers, the table gets as many columns, so
// that a table saved with a shape's extra columns reads back one line per row; otherwise it
// gets the three of a line and the file is read in free format. Raises what ReadTableFile
// raises, with the rows read so far in the table.
void ReadLineTable(TStringGrid& table, const std::string& bytes, int maxRows, char sep);
// The same into a new table of the decomposition, from a file.
TStringGrid LoadLineTable(const std::string& fileName, int maxRows, char sep);

class TDecomposeFit {
  public:
    TDecomposeFit();
    ~TDecomposeFit();
    TDecomposeFit(const TDecomposeFit&) = delete;
    TDecomposeFit& operator=(const TDecomposeFit&) = delete;

    // The measured profile (xy_dat; not owned).
    void SetData(TKV_GetXY* data) { FData = data; }
    TKV_GetXY* Data() const { return FData; }
    // The standard deviations of the points (for the weights "column"; empty: none).
    void SetSigma(std::vector<double> sigma) { FSigma = std::move(sigma); }

    // The current shape key (changed by the next TableToFunc or Calculate).
    const std::string& ShapeKey() const { return FShape; }
    void SetShapeKey(const std::string& key);
    const TShapeEntry& Shape() const { return *FShapeEntry; }
    // M, the number of lines in use (1..12).
    int LineCount() const { return FM; }

    // Line k (1..12) of shape `key`, found by name; null for an unknown key or k.
    TKV_GetXY_Func* FindLine(const std::string& key, int k) const;
    // Line k of the current shape.
    TKV_GetXY_Func& Line(int k) const;
    // The minimiser named `key` ("opti", "opti46", "opti108"); null when there is none.
    TKV_Optimization* FindMinimiser(const std::string& key) const;

    // Rows 1..m of the table into the base values and the lines of the current shape, and
    // the background row (if any) into the background's start. Every cell is parsed first
    // (separator `sep` or a point): a cell that is not a number raises rp::ConvertError and
    // nothing changes; so does a zero width.
    void TableToFunc(const TStringGrid& table, int m, char sep);
    // Rows 1..M: column 0 the line number, then the line's parameters, fixed-point with 5
    // decimals (at most 12 significant digits); the columns and header follow the shape.
    // Then the background row when the last calculation had a background (else none).
    void FuncToTable(TStringGrid& table, char sep) const;

    // Base values of line k (1..12) as taken by the last TableToFunc: position, intensity,
    // the (left) width, and parameter j of the shape.
    double P(int k) const { return Base(k, 0); }
    double I(int k) const { return Base(k, 1); }
    double W(int k) const { return Base(k, 2); }
    double Base(int k, int j) const;
    // The background coefficients now (after a calculation with a background).
    const std::vector<double>& Background() const { return FBackground; }

    // Takes the points of the data and their weights for Target (Calculate does it itself).
    // Raises rp::Error when there is nothing to fit: no points, or every ordinate zero (the
    // relative misfit would divide by zero).
    void PrepareData(int weight = wtOne);
    // Entries of a direct-search vector: the shape's parameters of every line, then the
    // background coefficients of `background`.
    int VectorLength(int background = bgNone) const;
    // The relative target at the trial vector p (factors, see above); loads p into the lines.
    double Target(const TOptParams& p);

    // "Расчет": TableToFunc(table, m), the method of options.Method, FuncToTable, and the
    // result. The memo receives "********  caption  ********" and, with a protocol, one line
    // "  I=<count>  E=<target>" per evaluation (per iteration for "lm", E the WSSR) through
    // OnProtocol when set. Raises rp::Error, changing nothing, for an unknown method or shape
    // or when there is nothing to fit; a target computation that fails leaves the table as it
    // was and the lines at its values. `progress` (optional) receives the evaluations (LM
    // iterations) done over the limit; when it asks to stop, Calculate raises rp::Cancelled
    // like a failed target computation.
    TDecomposeResult Calculate(TStringGrid& table, int m, const TDecomposeOptions& options,
                               char sep, std::vector<std::string>& memo,
                               const TProgressSink& progress = {});
    // Receives the memo lines of Calculate (the caption line and the protocol) as they are
    // written, for a window that shows them during the run; without it they go to the `memo`
    // vector of Calculate.
    std::function<void(const std::string& line)> OnProtocol;

    // Draws the lines: every array of `lines` (12 entries, may be null) gets
    // Exp_List_Enable off; residual := the data; model cleared; then for k = 1..M the curve
    // of line k sampled ten times per data interval (x_i + s*(x_{i+1} - x_i)/10, s = 0..9),
    // the model summed and the residual reduced at the data abscissas x_0..x_{n-2}; the last
    // residual point takes the value of its left neighbour. Lines 1..M get Exp_List_Enable on.
    // With a background the model and the line curves include it (the lines drawn on it) and
    // `background` (if given) receives it at the data abscissas; without one it is emptied.
    // A profile of one point gets one point in every curve, the model and the residual at
    // its abscissa; an empty profile empties everything.
    void UpdateGraph(TKV_GetXY& model, TKV_GetXY& residual, TKV_GetXY* const lines[],
                     TKV_GetXY* background = nullptr);

    TKV_Optimization_39 opti;
    TKV_Optimization_46 opti46;
    TKV_Optimization_108 opti108;

  private:
    struct TLineSet {
        const TShapeEntry* Shape;
        // 1..12 at 0..11, made when the set is first asked for: a fit uses one shape.
        mutable std::vector<std::unique_ptr<TKV_GetXY_Func>> Lines;
    };
    const TLineSet* FindSet(const std::string& key) const;
    void LoadParams(const TOptParams& p);
    // Makes a direct-search vector admissible where that leaves the curve unchanged (negative
    // width factors turned round); false when it still has a negative height or an
    // exponent or mixing outside its domain.
    bool MendVector(TOptParams& p) const;
    TSumModel MakeModel();
    TDecomposeResult MakeResult(TFitStatistics s);
    TDecomposeResult RunDirect(TKV_Optimization& o, const TDecomposeOptions& options,
                               const TProgressSink& progress);
    TDecomposeResult RunLevenbergMarquardt(const TDecomposeOptions& options,
                                           const TProgressSink& progress);
    void Emit(const std::string& line);
    int ParamsPerLine() const { return FShapeEntry->ParamCount(); }
    double BackgroundAt(double x) const;

    TKV_GetXY* FData = nullptr;
    std::vector<double> FSigma;
    std::string FShape = "koshi15";
    const TShapeEntry* FShapeEntry = nullptr;
    std::vector<TLineSet> FSets;
    int FM = 1;
    std::vector<std::vector<double>> FBase;  // [k][j], k = 1..12
    std::vector<double> FBackgroundStart;    // a0, a1, a2 of the table's background row
    std::vector<double> FBackground;         // the coefficients now
    std::vector<double> FBgScale;            // direct search: units of the offsets
    std::vector<double> FX, FY, FW, FModel;
    bool FAscending = false;  // FX ascends: the target evaluates each line within its reach
    double FSumY2 = 0;
    // Protocol and best vectors of the running calculation.
    int FProtocol = 0;
    char FSep = ',';
    std::vector<std::string>* FMemo = nullptr;
    bool FTrackBest = false;
    double FBestValue = 0, FBestOkValue = 0;
    TOptParams FBest, FBestOk;
    TProgressSink FProgress;
};

}  // namespace rp
