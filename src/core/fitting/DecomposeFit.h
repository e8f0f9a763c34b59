#pragma once
// Decomposition of overlapping maxima: a measured profile as the sum of up to twelve
// analytic lines of one common shape, refined all at once by a chosen minimiser.
//
//     rp::TDecomposeFit fit;
//     fit.SetData(&xy);                          // the measured profile (not owned)
//     rp::TStringGrid table = rp::DecomposeTable(2, ',');   // header and rows 1..M
//     ... table cells: line number, position, intensity, half-width ...
//     rp::TDecomposeOptions o;  o.Shape = "gauss";  o.Method = "opti46";
//     std::vector<std::string> memo;
//     fit.Calculate(table, 2, o, ',', memo);   // TableToFunc, run, FuncToTable
//     fit.UpdateGraph(model, residual, lines);   // arrays of the model, residual and lines
//
// The table is the master copy of the lines between commands: TableToFunc copies rows 1..M
// into the line functions and the base values P, I, W; FuncToTable writes fitted values back.
// Every fitted parameter is a factor (starting at 1.0) on the base value that stood in the
// table when the calculation started; the target is the relative squared residual
//     sum_i (y_i - sum_k F_k(x_i))^2 / sum_i y_i^2
// over all points of the data, all lines evaluated over the whole abscissa array at once.
//
// Line k of the shape key s is the function named s followed by k (case-insensitive: shape
// "koshi15" and k = 3 give Koshi153); the minimiser is the one named by the method key.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/UKV_Optimization.h"
#include "core/model/UKV_GetXY.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

inline constexpr int kDecomposeMaxLines = 12;
inline constexpr int kDecomposeCols = 4;

// A choice of a lookup list: the key (a component name or shape key) and the text shown.
struct TDecomposeChoice {
    const char* key;
    const char* text;
};
// "opti" "Хука-Дживса / равный шаг", "opti46" "Нелдера-Мида / равный шаг",
// "opti108" "Сопряженных направлений Пауэла".
const std::vector<TDecomposeChoice>& DecomposeMethods();
// "gauss" "Гаусс", "koshi" "Коши", "koshi15" "Коши^1.5 (промежуточный)",
// "koshi2" "Коши^2 (модифицированный)".
const std::vector<TDecomposeChoice>& DecomposeShapes();

// Header texts of the line table: "Линия№", "Положение", "Интенсив.", "Полуширина".
const std::vector<std::string>& DecomposeTableHeader();
// The table of a new window: the header and row 1 = "1", 1.00, 2.00, 3.00.
TStringGrid DecomposeTable(char sep);

// The settings of a calculation (the controls of the options pages and their defaults).
struct TDecomposeOptions {
    std::string Method = "opti";    // minimiser: "opti", "opti46", "opti108"
    std::string Shape = "koshi15";  // line shape: "gauss", "koshi", "koshi15", "koshi2"
    int Iterations = 1000;          // Max_Iteration, 100..8000
    double MinStep = 1e-5;          // Min_Step
    double StartStep = 0.1;         // Uni_Step
    double Error = 1e-8;            // Min_Error
    int Protocol = 0;               // 0 none, 1 short, 2 detailed (1 and 2 write the same)
};
inline constexpr int kIterationsMin = 100;
inline constexpr int kIterationsMax = 8000;

// Table operations of the window on its grid (rows 1..M, M = RowCount - 1). They raise
// rp::Error with the user's message when refused.
// "Добавить": a new row k = M + 1 with the position of the row above, the intensity and
// half-width texts given; "Больше не лезет...." when M > 11.
void AddTableLine(TStringGrid& table, const std::string& intensity, const std::string& width);
// "Удалить": removes row r (1 <= r < RowCount, M > 1), moving the rows below up;
// "Не могу удалить!" otherwise. Column 0 keeps the numbers of the remaining rows.
void DeleteTableLine(TStringGrid& table, int row);
// After a table was loaded: column 0 of rows 1..M renumbered 1..M.
void RenumberTable(TStringGrid& table);

class TDecomposeFit {
  public:
    TDecomposeFit();
    ~TDecomposeFit();
    TDecomposeFit(const TDecomposeFit&) = delete;
    TDecomposeFit& operator=(const TDecomposeFit&) = delete;

    // The measured profile (xy_dat; not owned).
    void SetData(TKV_GetXY* data) { FData = data; }
    TKV_GetXY* Data() const { return FData; }

    // The current shape key (changed by the next TableToFunc or Calculate).
    const std::string& ShapeKey() const { return FShape; }
    void SetShapeKey(const std::string& key);
    // M, the number of lines in use (1..12).
    int LineCount() const { return FM; }

    // Line k (1..12) of shape `key`, found by name; null for an unknown key or k.
    TKV_GetXY_Func* FindLine(const std::string& key, int k) const;
    // Line k of the current shape (rp::Error for an unknown shape).
    TKV_GetXY_Func& Line(int k) const;
    // The minimiser named `key` ("opti", "opti46", "opti108"); null when there is none.
    TKV_Optimization* FindMinimiser(const std::string& key) const;

    // Rows 1..m of the table into P, I, W and the lines of the current shape (Position,
    // Multiplier, Width_LR). Every cell is parsed first (separator `sep` or a point): a cell
    // that is not a number raises rp::ConvertError and nothing changes.
    void TableToFunc(const TStringGrid& table, int m, char sep);
    // Rows 1..M: column 0 the line number, columns 1..3 Position, Multiplier, Width_LR of the
    // line, fixed-point with 5 decimals (at most 12 significant digits).
    void FuncToTable(TStringGrid& table, char sep) const;

    // Base values of line k (1..12) as taken by the last TableToFunc.
    double P(int k) const { return FP[static_cast<size_t>(k)]; }
    double I(int k) const { return FI[static_cast<size_t>(k)]; }
    double W(int k) const { return FW[static_cast<size_t>(k)]; }

    // Takes the points of the data for Target (Calculate does it itself). Raises rp::Error
    // when there is nothing to fit: no points, or every ordinate zero (the relative misfit
    // would divide by zero).
    void PrepareData();
    // The relative target at the trial vector p (3*M factors); loads p into the lines.
    double Target(const TOptParams& p);

    // "Расчет": TableToFunc(table, m), the minimiser of options.Method with 3*M start values
    // 1.0 and the options' limits, the memo line "********  caption  ********", the run, and
    // FuncToTable. With a protocol, every evaluation appends "  I=<count>  E=<target>" through
    // OnProtocol. After the run the lines hold the best vector evaluated (the minimisers
    // leave their last trial point, which for the simplex and Powell's method may be worse
    // than the best one). Raises rp::Error, changing nothing, for an unknown method or shape
    // or when there is nothing to fit; a target computation that fails leaves the table as
    // it was and the lines at its values. `progress` (optional) receives the evaluations
    // done over the limit; when it asks to stop, Calculate raises rp::Cancelled like a failed
    // target computation.
    void Calculate(TStringGrid& table, int m, const TDecomposeOptions& options, char sep,
                   std::vector<std::string>& memo, const TProgressSink& progress = {});
    // Receives the memo lines of Calculate (the caption line and the protocol) as they are
    // written, for a window that shows them during the run; without it they go to the `memo`
    // vector of Calculate.
    std::function<void(const std::string& line)> OnProtocol;

    // Draws the lines: every array of `lines` (12 entries, may be null) gets
    // Exp_List_Enable off; residual := the data; model cleared; then for k = 1..M the curve
    // of line k sampled ten times per data interval (x_i + s*(x_{i+1} - x_i)/10, s = 0..9),
    // the model summed and the residual reduced at the data abscissas x_0..x_{n-2}; the last
    // residual point takes the value of its left neighbour. Lines 1..M get Exp_List_Enable on.
    // A profile of one point gets one point in every curve, the model and the residual at
    // its abscissa; an empty profile empties everything.
    void UpdateGraph(TKV_GetXY& model, TKV_GetXY& residual, TKV_GetXY* const lines[]);

    // The components (named as in a form: Gauss1..Gauss12, Koshi1..Koshi12, Koshi151..
    // Koshi1512, Koshi21..Koshi212).
    std::vector<std::unique_ptr<TKV_GetXY_Func>> Gauss, Koshi, Koshi15, Koshi2;
    TKV_Optimization_39 opti;
    TKV_Optimization_46 opti46;
    TKV_Optimization_108 opti108;

  private:
    void LoadParams(const TOptParams& p);
    void Emit(const std::string& line);

    TKV_GetXY* FData = nullptr;
    std::string FShape = "koshi15";
    int FM = 1;
    std::vector<double> FP, FI, FW;  // 1-based, 13 entries
    std::vector<TKV_GetXY_Func*> FLines;
    std::vector<double> FX, FY, FModel;
    double FSumY2 = 0;
    // Protocol and best vector of the running calculation.
    int FProtocol = 0;
    char FSep = ',';
    std::vector<std::string>* FMemo = nullptr;
    bool FTrackBest = false;
    TProgressSink FProgress;
    double FBestValue = 0;
    TOptParams FBest;
};

}  // namespace rp
