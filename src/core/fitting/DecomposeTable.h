#pragma once
// The decomposition's table of lines at the edge: the window's grid (the line number, then
// per line its position, intensity, the shape's widths and extra parameter, and after the
// lines perhaps the row "Фон" of the background's coefficients) and the .tf4 files of lines,
// read into fit models (core/fitting/FitModel.h) and written from them; the table commands of
// the window; the texts of the calculation's memo. The fit itself takes and gives numbers
// (core/fitting/DecomposeFit.h); rounding happens here, for display only.
//
//     rp::TFitModel start = rp::ModelFromLineTableFile("lines.tf4", "pvoigt");
//     start.Background = rp::ModelBackground(rp::bgLinear, {21, 0});
//     ... rp::TDecomposeResult r = fit.Fit(start, options);
//     rp::TStringGrid shown = rp::DecomposeTable(',');
//     rp::ModelToTable(r.Model, shown, ',');                      // five decimals
//     rp::TFitModel again = rp::ModelFromTable(shown, m, "pvoigt", bgLinear, ',', &r.Model);
//     // cells left as shown give r.Model's values in full, edited cells what they say
//     rp::TFitModel found = rp::ModelFromPeaks(rp::FindPeaks(x, y).Peaks, "pvoigt");
#include <string>
#include <vector>

#include "core/files/Tf4Table.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/FitModel.h"
#include "core/peaks/PeakSearch.h"

namespace rp {

inline constexpr int kDecomposeCols = 4;
// Column 0 of the background row.
inline constexpr const char* kBackgroundRow = "Фон";

// Header texts of the line table: "Линия№", "Положение", "Интенсив.", "Полуширина" (and for
// other shapes their own width and extra columns).
std::vector<std::string> DecomposeTableHeader();
std::vector<std::string> DecomposeTableHeader(const std::string& shapeKey);
// The table of a new window: the header and row 1 = "1", 1.00, 2.00, 3.00.
TStringGrid DecomposeTable(char sep);

// Table operations of the window on its grid (lines in rows 1..M, then perhaps the
// background row). They raise rp::Error with the user's message when refused.
// M: the rows after the header that are lines.
int TableLineCount(const TStringGrid& table);
// The table without its background row (what is saved as a table of lines).
TStringGrid TableLinesOnly(const TStringGrid& table);
// "Добавить": a new row k = M + 1 with the position of the row above, the intensity and
// half-width texts given.
void AddTableLine(TStringGrid& table, const std::string& intensity, const std::string& width);
// "Удалить": removes line row r (1 <= r <= M, M > 1), moving the rows below up;
// "Не могу удалить!" otherwise. Column 0 keeps the numbers of the remaining rows.
void DeleteTableLine(TStringGrid& table, int row);
// After a table was loaded: column 0 of rows 1..M renumbered 1..M.
void RenumberTable(TStringGrid& table);
// Empty cells of the extra columns of `shapeKey` (beyond the half-width) in rows 1..M filled
// with the values a model takes for them (the right width that of the left, the shape's
// default exponent or mixing), so that a saved table holds every number.
void CompleteTable(TStringGrid& table, const std::string& shapeKey, char sep);

// Rows 1..m of the table as lines of `shape` (an empty cell beyond the width takes the rule of
// ModelLine) and the background row's coefficients as the start of a background of `order`
// terms (missing ones 0), every parameter free. Every cell is parsed with the separator `sep`
// or a point; a cell that is not a number raises rp::ConvertError, a model CheckModel refuses
// rp::Error. When `shown` is given, a cell whose text is exactly what ModelToTable (or the
// table reader) writes for the same parameter of `shown` takes that parameter's value in
// full: what the user did not edit keeps every digit of the last fit or of the file read.
TFitModel ModelFromTable(const TStringGrid& table, int m, const std::string& shape, int order,
                         char sep, const TFitModel* shown = nullptr);
// The background row of the table (if any) as the start of a background of `order` terms,
// read as ModelFromTable reads it (missing terms 0, a cell left as shown the value of `shown`
// in full); rp::ConvertError for a cell that is not a number.
std::vector<TModelParam> BackgroundFromTable(const TStringGrid& table, int order, char sep,
                                             const TFitModel* shown = nullptr);
// The start of a decomposition from the maxima a peak search found (core/peaks/PeakSearch.h):
// one line of `shape` a maximum, at its position, height and FWHM as found, the shape's other
// parameters by the rule of ModelLine, every one free; no background. rp::Error for an unknown
// shape or a model CheckModel refuses.
TFitModel ModelFromPeaks(const std::vector<TFoundPeak>& peaks, const std::string& shape);
// The model into the table: column 0 the line number, then each line's parameters fixed-point
// with 5 decimals (at most 12 significant digits); the columns and the header follow the shape
// of the first line (the table's own when it has more columns); rows 1..M the lines, then the
// background row when the model has a background (its terms as the lines' numbers, a term
// below 0.001 in general format with 6 significant digits: a2 is small).
void ModelToTable(const TFitModel& m, TStringGrid& table, char sep);
// The texts ModelToTable writes for a line's parameter and a background term.
std::string TableCellText(double value, char sep);
std::string BackgroundCellText(double value, char sep);
// The lines of a model as the grid of a .tf4 file of lines (header row and number column,
// then every parameter of every line in full, to be written with toSkipRow0 | toSkipCol0 |
// toCellsAsNumbers and the separator '.'): a saved table holds every number and reads back
// one line per row.
TStringGrid LineTableGrid(const TFitModel& m);
// The results of a fit as a table with a header row: per line its number, position, height,
// FWHM and area and the shape's parameters from the width on, each followed by its standard
// error (headed "±"); then the row "Фон" of the background terms and their errors; then the
// rows "WSSR", "Хи-квадрат прив.", "Rp" and "Rwp". Numbers in general format with 15
// significant digits and a point; an unknown one empty.
TStringGrid DecomposeResultTable(const TDecomposeResult& r);

// A table file of lines (.tf4: a title line, then per line its position, intensity, widths
// and the shape's other parameters) read into rows 1 … maxRows of `table` (row 0 kept). When
// every line of the file holds the same count of numbers, the table gets as many columns, so
// that a table saved with a shape's extra columns reads back one line per row; otherwise it
// gets the three of a line and the file is read in free format. Raises what ReadTableFile
// raises, with the rows read so far in the table.
void ReadLineTable(TStringGrid& table, const std::string& bytes, int maxRows, char sep);
// The same, and in the same pass the lines read as lines of `shape` with the numbers as read
// (no rounding; those read before a fault too) into `lines`, unchecked: the numbers behind
// the table's cells (the `shown` of ModelFromTable).
void ReadLineTable(TStringGrid& table, TFitModel& lines, const std::string& bytes, int maxRows,
                   const std::string& shape, char sep);
// The bytes of a table file of lines, refused beyond the size such a table may have (16 MB).
std::string ReadLineTableFile(const std::string& fileName);
// ReadLineTable into a new table of the decomposition, from a file.
TStringGrid LoadLineTable(const std::string& fileName, int maxRows, char sep);
// The lines of a table file, every one, as lines of `shape` with the numbers as read (no
// rounding; a missing extra number by the rule of ModelLine), without a background. rp::Error
// beginning with `source` for a file without lines or a line CheckModel refuses.
TFitModel ModelFromLineTable(const std::string& bytes, const std::string& shape,
                             const std::string& source);
TFitModel ModelFromLineTableFile(const std::string& fileName, const std::string& shape);

// Memo texts of a calculation: "********  caption  ********" and the protocol line
// "  I=<step>  E=<target>" (fixed-point, 6 decimals, at most 12 significant digits).
std::string CaptionLine(const std::string& caption);
std::string ProtocolLine(int step, double target, char sep);

}  // namespace rp
