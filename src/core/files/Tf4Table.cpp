#include "core/files/Tf4Table.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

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

namespace {

// A cell's text on one line: each line break (CR LF, CR or LF) becomes a blank, so every row
// of the grid stays one line of the file.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += ' ';
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string FormatTableFile(const TStringGrid& grid, const std::string& title, int options,
                            char sep) {
    int r0 = (options & toSkipRow0) ? 1 : 0;
    int c0 = (options & toSkipCol0) ? 1 : 0;
    std::string out = Utf8ToCp1251(OneLine(title));
    for (int r = r0; r < grid.RowCount(); ++r) {
        out += "\r\n";
        for (int c = c0; c < grid.ColCount(); ++c) {
            out += ' ';
            if (options & toCellsAsNumbers)
                out += PascalExp(ParseNumber(grid.Cell(c, r), sep), 23);
            else
                out += Utf8ToCp1251(OneLine(grid.Cell(c, r)));
        }
    }
    return out;
}

void SaveTableFile(const TStringGrid& grid, const std::string& fileName, const std::string& title,
                   int options, char sep) {
    SaveFileAtomically(fileName, FormatTableFile(grid, title, options, sep));
}

namespace {

// A number of a table file: a point or a comma as the decimal separator.
bool TableNumber(std::string_view text, double& out) {
    std::string t(text);
    std::replace(t.begin(), t.end(), ',', '.');
    return !t.empty() && ParseTextNumber(t, out);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The pieces of a line written by the table writer: the text after each single blank (so an
// empty cell is an empty piece). Empty when the line does not begin with a blank.
std::vector<std::string_view> WriterCells(std::string_view line) {
    std::vector<std::string_view> cells;
    if (line.empty() || line[0] != ' ') return cells;
    size_t start = 1;
    for (size_t i = 1; i <= line.size(); ++i)
        if (i == line.size() || line[i] == ' ') {
            cells.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    return cells;
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t b = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

bool HasNumber(const std::vector<std::string_view>& tokens) {
    double v;
    return std::any_of(tokens.begin(), tokens.end(),
                       [&](std::string_view t) { return TableNumber(t, v); });
}

// Fills the grid from the lines of a table file, one row after another from `row`:
//   - a line as the table writer writes a whole row (one blank before each cell; the cells of
//     columns c0 ... last are the last pieces, each a number or empty; what comes before them
//     is the label of column 0) fills that row, the label and empty cells included;
//   - when row 0 is not read, a first line without a number is the header row that the
//     writer puts into a file of a whole grid, and is passed over;
//   - any other line gives its numbers to the cells in turn, a row continuing on the next
//     line as in free format; text that is not a number raises "Invalid numeric input".
class TTableFiller {
  public:
    TTableFiller(TStringGrid& grid, bool headerMayBeThere, int c0, int maxRow, char sep, int& row,
                 TTableNumbers* numbers)
        : FGrid(grid),
          FNumbers(numbers),
          FC0(c0),
          FMaxRow(maxRow),
          FSep(sep),
          FRow(row),
          FCol(c0),
          FHeaderMayBeThere(headerMayBeThere) {}

    bool Full() const { return FRow > FMaxRow; }

    void Line(std::string_view line) {
        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty()) return;
        const bool first = FFirstLine;
        FFirstLine = false;
        if (first && FHeaderMayBeThere && !HasNumber(tokens)) return;
        if (FCol == FC0 && WholeRow(line)) return;
        for (std::string_view t : tokens) {
            if (Full()) return;
            double v = 0;
            if (!TableNumber(t, v)) throw InOutError(kInvalidNumericInput);
            Put(FCol, v);
            if (++FCol >= FGrid.ColCount()) {
                FCol = FC0;
                ++FRow;
            }
        }
    }

    // At the end of the file a row begun in free format reads its missing numbers as 0.
    void End() {
        if (FCol == FC0 || Full()) return;
        for (; FCol < FGrid.ColCount(); ++FCol) Put(FCol, 0);
        FCol = FC0;
        ++FRow;
    }

  private:
    bool WholeRow(std::string_view line) {
        const std::vector<std::string_view> cells = WriterCells(line);
        const size_t k = static_cast<size_t>(FGrid.ColCount() - FC0);
        if (cells.size() < k + static_cast<size_t>(FC0)) return false;
        const size_t first = cells.size() - k;
        double v;
        for (size_t i = first; i < cells.size(); ++i)
            if (!cells[i].empty() && !TableNumber(cells[i], v)) return false;
        // More values than columns are not a row of this grid: they go on as free format.
        std::vector<std::string_view> labelWords(cells.begin(), cells.begin() + long(first));
        if (FC0 == 0 ? first != 0 : first > 1 && !HasTextOtherThanNumbers(labelWords)) return false;
        std::string label;
        for (size_t i = 0; i < first; ++i) label += (i ? " " : "") + std::string(cells[i]);
        if (FC0 == 1 && !label.empty()) FGrid.SetCell(0, FRow, DecodeText8(label));
        for (size_t i = first; i < cells.size(); ++i) {
            const int col = FC0 + static_cast<int>(i - first);
            if (TableNumber(cells[i], v))
                Put(col, v);
            else
                FGrid.SetCell(col, FRow, std::string());
        }
        ++FRow;
        return true;
    }

    static bool HasTextOtherThanNumbers(const std::vector<std::string_view>& words) {
        double v;
        return std::any_of(words.begin(), words.end(),
                           [&](std::string_view t) { return !t.empty() && !TableNumber(t, v); });
    }

    void Put(int col, double v) {
        FGrid.SetCell(col, FRow, FormatFixed(v, 6, 12, FSep));
        if (FNumbers) {
            if (FNumbers->size() <= static_cast<size_t>(FRow))
                FNumbers->resize(static_cast<size_t>(FRow) + 1);
            std::vector<double>& r = (*FNumbers)[static_cast<size_t>(FRow)];
            if (r.size() <= static_cast<size_t>(col))
                r.resize(static_cast<size_t>(col) + 1, std::nan(""));
            r[static_cast<size_t>(col)] = v;
        }
    }

    TStringGrid& FGrid;
    TTableNumbers* FNumbers;  // the values as read, by row and column (null: not kept)
    int FC0, FMaxRow;
    char FSep;
    int& FRow;
    int FCol;  // the next column of a row that continues in free format
    bool FHeaderMayBeThere;
    bool FFirstLine = true;
};

void ReadTable(TStringGrid& grid, const std::string& bytes, int options, int maxRow, char sep,
               TTableNumbers* numbers) {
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
    TTableFiller filler(grid, r0 == 1, c0, maxRow, sep, r, numbers);
    while (!sc.AtEnd() && !filler.Full()) filler.Line(sc.ReadLine());
    filler.End();
}

}  // namespace

void ReadTableFile(TStringGrid& grid, const std::string& bytes, int options, int maxRow, char sep) {
    ReadTable(grid, bytes, options, maxRow, sep, nullptr);
}

namespace {

// The numbers kept by row and column of the grid as the rows from r0 on, columns c0 on.
TTableNumbers RowsOf(const TStringGrid& grid, const TTableNumbers& byRow, int options) {
    const int r0 = (options & toSkipRow0) ? 1 : 0, c0 = (options & toSkipCol0) ? 1 : 0;
    TTableNumbers out;
    for (int r = r0; r < grid.RowCount(); ++r) {
        std::vector<double> row(static_cast<size_t>(std::max(0, grid.ColCount() - c0)),
                                std::nan(""));
        if (static_cast<size_t>(r) < byRow.size())
            for (size_t c = static_cast<size_t>(c0); c < byRow[static_cast<size_t>(r)].size(); ++c)
                row[c - static_cast<size_t>(c0)] = byRow[static_cast<size_t>(r)][c];
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace

void ReadTableFile(TStringGrid& grid, TTableNumbers& numbers, const std::string& bytes, int options,
                   int maxRow, char sep) {
    TTableNumbers byRow;
    try {
        ReadTable(grid, bytes, options, maxRow, sep, &byRow);
    } catch (...) {
        numbers = RowsOf(grid, byRow, options);
        throw;
    }
    numbers = RowsOf(grid, byRow, options);
}

TTableNumbers ReadTableNumbers(const std::string& bytes, int options, int columns, int maxRow) {
    TStringGrid grid(columns, (options & toSkipRow0) ? 1 : 0);
    TTableNumbers numbers;
    ReadTableFile(grid, numbers, bytes, options & ~toKeepRows, maxRow, '.');
    return numbers;
}

void LoadTableFile(TStringGrid& grid, const std::string& fileName, int options, int maxRow,
                   char sep) {
    ReadTableFile(grid, ReadWholeFile(fileName), options, maxRow, sep);
}

}  // namespace rp
