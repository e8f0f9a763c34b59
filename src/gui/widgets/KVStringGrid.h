#pragma once
// TKVStringGrid: the result table of the peak windows, a string grid addressed as
// Cell(column, row) like rp::TStringGrid (files/Tf4Table.h), so that a window writes its
// results, and the table files and office exports read them, without any conversion of
// their own.
//
// Row 0 is the fixed header row: it is drawn as the table's column header (it stays in view
// while the rows scroll, and its section borders resize the columns); a line break inside a
// header text ("Положение\r\nПика") gives a two-line header. With FixedCols() = 1 column 0
// holds row labels: drawn as header cells, never edited or selected. Every other cell is an
// ordinary cell, editable only when SetEditing(true).
//
//     auto* sg = new rpgui::TKVStringGrid(parent);
//     sg->SetColCount(3);
//     sg->SetRowCount(13);                          // the header row and 12 data rows
//     sg->SetCell(0, 0, "№");  sg->SetCell(1, 0, "D");  sg->SetCell(2, 0, "M");
//     sg->SetCell(1, 5, "12,34");
//     rp::TStringGrid g = sg->ToGrid();             // for the .tf4 writer and the exports
//     sg->FromGrid(g);                              // after the .tf4 reader
//
// A column is always at least as wide as its header and its cells' texts (SetCell, FromGrid and
// typing widen it; nothing narrows it but the user), so no number is ever cut.
//
// Selection: a range of cells by default; SetRowSelect(true) selects whole rows. Row() and
// Col() are the grid coordinates of the current cell (Row() = 0 when there is none).
#include <QFont>
#include <QString>
#include <QTableWidget>

#include "core/files/Tf4Table.h"

namespace rpgui {

// Widens `column` of `table` so that `text` (each of its lines, drawn in `font`) shows whole;
// never narrows it. For tables filled row by row, where a refit of every row would cost too
// much.
void WidenColumnToText(QTableView& table, int column, const QString& text, const QFont& font);

class TKVStringGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit TKVStringGrid(QWidget* parent = nullptr);

    // ---- size (RowCount includes the header row 0) ---------------------------------------
    int ColCount() const { return columnCount(); }
    void SetColCount(int n);
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int n);  // at least 1 (the header row)
    int FixedRows() const { return 1; }
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int n);  // 0 or 1

    // ---- cells ---------------------------------------------------------------------------
    // Text of cell (col, row) as it was set; empty outside the grid.
    QString Cell(int col, int row) const;
    // Writing outside the grid grows it.
    void SetCell(int col, int row, const QString& text);
    // Empties every cell of the data rows (the header row stays).
    void ClearCells();

    // ---- grid coordinates of the current cell ----------------------------------------------
    int Row() const;
    int Col() const;
    void SetCurrentCell(int col, int row);

    // ---- behaviour and look --------------------------------------------------------------
    void SetEditing(bool on);
    bool Editing() const { return FEditing; }
    void SetRowSelect(bool on);
    bool RowSelect() const { return FRowSelect; }
    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    // Widens the columns to their contents (never narrower than the default width).
    void FitColumns();

    // ---- exchange with the core grid -----------------------------------------------------
    rp::TStringGrid ToGrid() const;
    // Size, cells and fixed columns from `grid` (its fixed rows are always 1 here).
    void FromGrid(const rp::TStringGrid& grid);

  private:
    void StyleFixedItem(QTableWidgetItem* item) const;
    void ApplyFixedColumn();

    int FFixedCols = 1;
    bool FEditing = false;
    bool FRowSelect = false;
};

}  // namespace rpgui
