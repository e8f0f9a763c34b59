#include "core/files/Tf4Table.h"

#include <algorithm>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/TextCodec.h"
#include "core/files/TextScan.h"

namespace rp {

void TStringGrid::SetColCount(int n) {
    FColCount = std::max(0, n);
    for (auto& row : FCells)
        if (static_cast<int>(row.size()) > FColCount) row.resize(static_cast<size_t>(FColCount));
}

void TStringGrid::SetRowCount(int n) {
    FRowCount = std::max(0, n);
    if (static_cast<int>(FCells.size()) > FRowCount) FCells.resize(static_cast<size_t>(FRowCount));
}

std::string TStringGrid::Cell(int col, int row) const {
    if (row < 0 || col < 0 || row >= static_cast<int>(FCells.size())) return {};
    const auto& r = FCells[static_cast<size_t>(row)];
    return col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : std::string();
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
    if (row < 0 || col < 0) return;
    if (row >= FRowCount) FRowCount = row + 1;
    if (col >= FColCount) FColCount = col + 1;
    if (row >= static_cast<int>(FCells.size())) FCells.resize(static_cast<size_t>(row) + 1);
    auto& r = FCells[static_cast<size_t>(row)];
    if (col >= static_cast<int>(r.size())) r.resize(static_cast<size_t>(col) + 1);
    r[static_cast<size_t>(col)] = text;
}

std::string FormatTableFile(const TStringGrid& grid, const std::string& title, int options,
                            char sep) {
    int r0 = (options & toSkipRow0) ? 1 : 0;
    int c0 = (options & toSkipCol0) ? 1 : 0;
    std::string out = Utf8ToCp1251(title);
    for (int r = r0; r < grid.RowCount(); ++r) {
        out += "\r\n";
        for (int c = c0; c < grid.ColCount(); ++c) {
            out += ' ';
            if (options & toCellsAsNumbers)
                out += PascalExp(ParseNumber(grid.Cell(c, r), sep), 23);
            else
                out += Utf8ToCp1251(grid.Cell(c, r));
        }
    }
    return out;
}

void SaveTableFile(const TStringGrid& grid, const std::string& fileName, const std::string& title,
                   int options, char sep) {
    SaveFileAtomically(fileName, FormatTableFile(grid, title, options, sep));
}

void ReadTableFile(TStringGrid& grid, const std::string& bytes, int options, int maxRow, char sep) {
    int r0 = (options & toSkipRow0) ? 1 : 0;
    int c0 = (options & toSkipCol0) ? 1 : 0;
    if (!(options & toKeepRows)) grid.SetRowCount(r0);
    int r = r0;
    // Whatever happens, the grid ends with the rows read and one fixed row and column.
    struct Finish {
        TStringGrid& g;
        int& row;
        ~Finish() {
            g.SetRowCount(row);
            g.FixedRows = std::min(1, std::max(0, g.RowCount() - 1));
            g.FixedCols = std::min(1, std::max(0, g.ColCount() - 1));
        }
    } finish{grid, r};
    TextScanner sc(bytes);
    sc.SkipLine();
    if (c0 >= grid.ColCount()) return;  // no column to fill
    while (!sc.AtEndIgnoringBlanks() && r <= maxRow) {
        for (int c = c0; c < grid.ColCount(); ++c)
            grid.SetCell(c, r, FormatFixed(sc.ReadReal(), 6, 12, sep));
        ++r;
    }
}

void LoadTableFile(TStringGrid& grid, const std::string& fileName, int options, int maxRow,
                   char sep) {
    ReadTableFile(grid, ReadWholeFile(fileName), options, maxRow, sep);
}

}  // namespace rp
