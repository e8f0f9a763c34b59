#pragma once
// Result tables: a plain string grid (what the GUI's table widgets map to and from) and the
// .tf4 table file writer and reader.
//
// File layout: line 1 is the title; then one line per grid row, each cell preceded by one
// blank. Every row begins with its line break (CR LF), so the title has none of its own and
// the last row ends without one.
#include <string>
#include <vector>

namespace rp {

// Cells addressed (column, row) as in a string grid; row 0 and column 0 are usually the fixed
// header row and column.
class TStringGrid {
  public:
    TStringGrid() = default;
    TStringGrid(int colCount, int rowCount) {
        SetColCount(colCount);
        SetRowCount(rowCount);
    }

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    // Shrinking drops the cells outside; growing adds empty cells.
    void SetColCount(int n);
    void SetRowCount(int n);
    int FixedRows = 0;
    int FixedCols = 0;

    // An absent cell reads as empty text; writing outside the grid grows it.
    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);

  private:
    int FColCount = 0, FRowCount = 0;
    std::vector<std::vector<std::string>> FCells;  // [row][col]
};

// Option bits of the table writer and reader.
enum TTableOption {
    toSkipRow0 = 1,       // leave out row 0
    toSkipCol0 = 2,       // leave out column 0
    toKeepRows = 4,       // reader: keep the grid's present row count instead of resetting it
    toCellsAsNumbers = 8  // writer: cells converted to numbers, written in exponential 23
};

// Writes the grid from row r0 and column c0 (bits 1 and 2); with bit 8 each cell is parsed
// with the decimal separator `sep` (or a point) and written as exponential 23, and a cell that
// is not a number raises rp::ConvertError ("'%s' is not a valid floating point value") with
// nothing written. Cell texts and the title are written in Windows-1251.
std::string FormatTableFile(const TStringGrid& grid, const std::string& title, int options,
                            char sep = ',');
void SaveTableFile(const TStringGrid& grid, const std::string& fileName, const std::string& title,
                   int options, char sep = ',');

// Reads a table file into the grid: skips line 1, then fills rows r0 ... MaxRow, columns
// c0 ... the grid's last column, with numbers read in free format and shown as fixed-point
// text with 6 decimals and at most 12 significant digits (decimal separator `sep`). Reading
// stops when only blanks and line breaks remain. Always (also after an error) the row count
// becomes the row after the last one read and the fixed rows and columns 1. Unless bit 4 is
// set the grid's rows from r0 on are emptied first. Non-numeric text raises
// rp::InOutError("Invalid numeric input"), keeping the rows read so far.
void ReadTableFile(TStringGrid& grid, const std::string& bytes, int options, int maxRow,
                   char sep = ',');
void LoadTableFile(TStringGrid& grid, const std::string& fileName, int options, int maxRow,
                   char sep = ',');
// The numbers ReadTableFile would put into a grid of `columns` columns, as read (without the
// text's rounding): one vector per row from r0 on, the cells of columns c0 … columns - 1, NaN
// for an empty cell. Raises what ReadTableFile raises.
using TTableNumbers = std::vector<std::vector<double>>;
TTableNumbers ReadTableNumbers(const std::string& bytes, int options, int columns, int maxRow);
// Both in one pass: the grid as ReadTableFile fills it and its rows' numbers as
// ReadTableNumbers gives them for the grid's columns (also the rows read before an error).
void ReadTableFile(TStringGrid& grid, TTableNumbers& numbers, const std::string& bytes, int options,
                   int maxRow, char sep);

}  // namespace rp
