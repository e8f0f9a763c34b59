/*
 * Converts lines and background terms between three forms: grid cells, the bytes of a line file,
 * and fit models. The grid keeps its lines from row 1 and finds the background by the label in
 * column 0, so the row commands set that row aside, change the lines and append it again. Numbers
 * going into the grid are rounded. On the way back a cell's text is compared with the rounded text
 * of the model last shown, and a match restores the full value. File lines skip that rounding when
 * they are read as a model.
 */
#include "core/fitting/DecomposeTable.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/fitting/DecomposeFit.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

// Files of lines are read whole up to this size, with no limit on the lines they hold.
constexpr size_t kLineTableBytes = size_t(1) << 24;
// A row limit that a file within kLineTableBytes cannot reach, since each number takes at least
// one character; reading a whole file therefore does not stop early on it.
constexpr int kAllRows = 1 << 24;

// An empty string counts as blank too, because the search then also ends in npos. Only spaces and
// tabs are skipped, and a cell with any other character goes on to be parsed.
bool Blank(const std::string& cell) {
    return cell.find_first_not_of(" \t") == std::string::npos;
}

// The background row's label in either language: a table written under one is read under
// the other.
bool IsBackgroundLabel(const std::string& cell) {
    return cell == kBackgroundRow || EnglishOf(kBackgroundRow) == std::string_view(cell);
}

// The search starts below the header, so a found row is at least 1 and callers can test for a
// value above 0. The first matching label wins.
int BackgroundRowOf(const TStringGrid& table) {
    for (int r = 1; r < table.RowCount(); ++r)
        if (IsBackgroundLabel(table.Cell(0, r))) return r;
    return -1;
}

// Moves the background row (if any) off the table and gives it back for PutBack.
struct TBackgroundAside {
    // Cutting the grid at the background row also drops whatever lies below it, so that row has to
    // be the last one. The whole row is copied first, its label in column 0 included.
    explicit TBackgroundAside(TStringGrid& t) : table(t) {
        const int r = BackgroundRowOf(t);
        if (r < 0) return;
        for (int c = 0; c < t.ColCount(); ++c) cells.push_back(t.Cell(c, r));
        t.SetRowCount(r);
    }
    // Must be called explicitly, as there is no destructor that does it. The row goes to the
    // current end of the table, wherever the lines now stop; without a saved row nothing is added.
    void PutBack() {
        if (cells.empty()) return;
        const int r = table.RowCount();
        table.SetRowCount(r + 1);
        for (size_t c = 0; c < cells.size(); ++c) table.SetCell(static_cast<int>(c), r, cells[c]);
    }
    TStringGrid& table;
    std::vector<std::string> cells;
};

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

// The columns of a line table's grid for a file: one per number of its lines when they agree.
int LineTableColumns(const std::string& bytes) {
    const int n = WordsPerLine(bytes);
    return n > kDecomposeCols - 1 ? 1 + n : kDecomposeCols;
}

// A cell's number; the exact value of `shown` when the text is what the table shows for it
// (as ModelToTable or the table reader writes it).
double CellValue(const std::string& cell, char sep, const TModelParam* shown) {
    if (shown &&
        (cell == TableCellText(shown->Value, sep) || cell == FormatFixed(shown->Value, 6, 12, sep)))
        return shown->Value;
    return ParseNumber(cell, sep);
}

// Full numbers for a grid that a writer parses again (toCellsAsNumbers).
std::string Exact(double v) {
    return FormatGeneral(v, '.', 17);
}

// A number of the results table; empty for an unknown one.
std::string ResultText(double v) {
    return std::isfinite(v) ? FormatGeneral(v, '.', 15) : std::string();
}

// A line of `shape` from its numbers; a missing one (NaN) beyond the width takes the rule of
// ModelLine (the right width that of the left, the shape's default), numbers beyond the
// shape's parameters are dropped.
TModelLine LineOf(const std::string& shape, const std::vector<double>& values) {
    const size_t lead = std::min<size_t>(values.size(), kParamWidth + 1);
    TModelLine l = ModelLine(shape, std::vector<double>(values.begin(), values.begin() + lead));
    for (size_t j = lead; j < values.size() && j < l.Params.size(); ++j)
        if (!std::isnan(values[j])) l.Params[j].Value = values[j];
    return l;
}

// The parameter a cell was last shown from, or null when there is none. `line` and `param` count
// from 0. Lines are matched by position alone, so after a row was deleted this may be another
// line's parameter; CellValue takes its value only if the text agrees as well.
const TModelParam* ShownParam(const TFitModel* shown, int line, int param,
                              const std::string& shape) {
    if (!shown || line >= static_cast<int>(shown->Lines.size())) return nullptr;
    const TModelLine& l = shown->Lines[static_cast<size_t>(line)];
    if (l.Shape != shape || param >= static_cast<int>(l.Params.size())) return nullptr;
    return &l.Params[static_cast<size_t>(param)];
}

// The terms a0 … of the background row `row`, up to `order` of them or the first blank cell;
// a cell as BackgroundCellText writes a term of `shown` is that term in full.
std::vector<double> BackgroundTerms(const TStringGrid& table, int row, int order, char sep,
                                    const TFitModel* shown) {
    std::vector<double> terms;
    for (int c = 1; c <= order; ++c) {
        const std::string cell = table.Cell(c, row);
        // A gap ends the list: with order 3, the cells "21", "" and "0.5" give only {21}, and the
        // 0.5 is not used.
        if (Blank(cell)) break;
        const auto term = static_cast<size_t>(c - 1);
        const TModelParam* was =
            shown && term < shown->Background.size() ? &shown->Background[term] : nullptr;
        terms.push_back(was && cell == BackgroundCellText(was->Value, sep)
                            ? was->Value
                            : ParseNumber(cell, sep));
    }
    return terms;
}

}  // namespace

std::vector<std::string> DecomposeTableHeader() {
    return {Tr("Линия№"), Tr("Положение"), Tr("Интенсив."), Tr("Полуширина")};
}

// An unknown or empty key falls back to the four standard titles, which is what a model without
// lines gets.
std::vector<std::string> DecomposeTableHeader(const std::string& shapeKey) {
    const TShapeEntry* e = FindShapeKey(shapeKey);
    if (!e) return DecomposeTableHeader();
    std::vector<std::string> h = {Tr("Линия№")};
    for (const TShapeParam& p : e->Params) h.push_back(Tr(p.Title));
    return h;
}

TStringGrid DecomposeTable(char sep) {
    TStringGrid g(kDecomposeCols, 2);
    g.FixedRows = 1;
    g.FixedCols = 1;
    const std::vector<std::string> h = DecomposeTableHeader();
    for (int c = 0; c < kDecomposeCols; ++c) g.SetCell(c, 0, h[static_cast<size_t>(c)]);
    g.SetCell(0, 1, "1");
    g.SetCell(1, 1, FormatFixed(1, 2, 15, sep));
    g.SetCell(2, 1, FormatFixed(2, 2, 15, sep));
    g.SetCell(3, 1, FormatFixed(3, 2, 15, sep));
    return g;
}

// With the background in row 4 there are 3 lines. Without a background all rows below the header
// count, and a grid with no rows gives 0 rather than -1.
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

void AddTableLine(TStringGrid& table, const std::string& intensity, const std::string& width) {
    const int m = TableLineCount(table);
    // Set aside first so that the new line lands above the background: with 3 lines and the
    // background in row 4, the line takes row 4 and the background returns as row 5.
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
    // Checked before anything is moved, so a refused delete leaves the table as it was.
    if (!(m > 1 && row >= 1 && row <= m)) throw Error(Tr("Не могу удалить!"));
    TBackgroundAside bg(table);
    // Column 0 is left out of the move, which keeps the numbering consecutive without a
    // renumbering. With the background still in the table, this loop would shift it into the last
    // line's row.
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
        for (int j = kParamWidth + 1; j < e->ParamCount(); ++j) {
            // Only blank cells are filled, so numbers already entered stay. An unknown shape
            // leaves the table unchanged.
            if (!Blank(table.Cell(1 + j, r))) continue;
            const TShapeParam& p = e->Params[static_cast<size_t>(j)];
            // The right width copies the text of the left one, so both cells read alike; a default
            // is written as ModelToTable would write it.
            table.SetCell(
                1 + j, r,
                p.Role == prWidthRight ? table.Cell(3, r) : TableCellText(p.Default, sep));
        }
}

// The shape is looked up first because its parameter count decides how many cells of a row are
// read. The finished model is checked as a whole, after the background has been added.
TFitModel ModelFromTable(const TStringGrid& table, int m, const std::string& shape, int order,
                         char sep, const TFitModel* shown) {
    const TShapeEntry* e = FindShapeKey(shape);
    if (!e) throw Error(Tr("Неизвестная форма линий: \"%1\"", shape));
    if (m < 1) throw Error(Tr("В табличке нет линий"));
    TFitModel model;
    for (int k = 1; k <= m; ++k) {
        std::vector<double> values;
        for (int j = 0; j < e->ParamCount(); ++j) {
            // NaN marks the absent number for LineOf. The position, intensity and width have no
            // such rule, so a blank there goes to the number parser like any other text.
            const std::string cell = table.Cell(1 + j, k);
            // An absent extra cell: the shape's rule for it.
            values.push_back(j > kParamWidth && Blank(cell)
                                 ? std::nan("")
                                 : CellValue(cell, sep, ShownParam(shown, k - 1, j, shape)));
        }
        model.Lines.push_back(LineOf(shape, values));
    }
    // The background counts only if it lies below the m rows read as lines. A missing row gives
    // -1, which fails the same test and leaves the terms to ModelBackground.
    const int bgRow = BackgroundRowOf(table);
    model.Background =
        ModelBackground(order, bgRow > m ? BackgroundTerms(table, bgRow, order, sep, shown)
                                         : std::vector<double>());
    CheckModel(model);
    return model;
}

// Unlike ModelFromTable, this needs no line count and reads no line cells, so faulty text in a
// line does not stop it.
std::vector<TModelParam> BackgroundFromTable(const TStringGrid& table, int order, char sep,
                                             const TFitModel* shown) {
    const int bgRow = BackgroundRowOf(table);
    return ModelBackground(order, bgRow > 0 ? BackgroundTerms(table, bgRow, order, sep, shown)
                                            : std::vector<double>());
}

TFitModel ModelFromPeaks(const std::vector<TFoundPeak>& peaks, const std::string& shape) {
    TFitModel model;
    for (const TFoundPeak& p : peaks)
        model.Lines.push_back(ModelLine(shape, {p.Position, p.Height, p.Fwhm}));
    CheckModel(model);
    return model;
}

// CellValue calls this same function to recognise unedited cells. A cell written with another
// format would no longer match, and the digits beyond the rounding would be lost when the table is
// read back.
std::string TableCellText(double value, char sep) {
    return FormatFixed(value, 5, 12, sep);
}

// A term of 0.000123456789 keeps six digits as 0.000123457, where five decimals would leave
// 0.00012. Zero is excluded and takes the fixed format. BackgroundTerms compares against this
// text, so both must stay in step.
std::string BackgroundCellText(double value, char sep) {
    // As the lines' numbers, but a small term (a2 of a wide range) in six significant digits.
    return value != 0 && std::fabs(value) < 1e-3 ? FormatGeneral(value, sep, 6)
                                                 : TableCellText(value, sep);
}

void ModelToTable(const TFitModel& m, TStringGrid& table, char sep) {
    const std::string shape = m.Lines.empty() ? std::string() : m.Lines.front().Shape;
    size_t np = 0;
    for (const TModelLine& l : m.Lines) np = std::max(np, l.Params.size());
    {
        const int bg = BackgroundRowOf(table);
        if (bg > 0) table.SetRowCount(bg);
    }
    // The width follows the line with the most parameters, whereas the titles come from the first
    // line's shape. Header cells past those titles are set empty so that titles of an earlier
    // shape do not remain.
    table.SetColCount(std::max(kDecomposeCols, 1 + static_cast<int>(np)));
    const std::vector<std::string> header = DecomposeTableHeader(shape);
    for (int c = 0; c < table.ColCount(); ++c)
        table.SetCell(c, 0,
                      c < static_cast<int>(header.size()) ? header[static_cast<size_t>(c)] : "");
    const int lines = static_cast<int>(m.Lines.size());
    table.SetRowCount(lines + 1);
    for (int k = 1; k <= lines; ++k) {
        const TModelLine& l = m.Lines[static_cast<size_t>(k - 1)];
        table.SetCell(0, k, std::to_string(k));
        for (size_t j = 0; j < l.Params.size(); ++j)
            table.SetCell(1 + static_cast<int>(j), k, TableCellText(l.Params[j].Value, sep));
    }
    if (!m.Background.empty()) {
        const int r = table.RowCount();
        table.SetRowCount(r + 1);
        table.SetCell(0, r, Tr(kBackgroundRow));
        for (size_t c = 0; c < m.Background.size(); ++c)
            table.SetCell(static_cast<int>(c) + 1, r,
                          BackgroundCellText(m.Background[c].Value, sep));
    }
}

TStringGrid LineTableGrid(const TFitModel& m) {
    size_t np = 0;
    for (const TModelLine& l : m.Lines) np = std::max(np, l.Params.size());
    TStringGrid g(1 + static_cast<int>(np), static_cast<int>(m.Lines.size()) + 1);
    const std::vector<std::string> header =
        DecomposeTableHeader(m.Lines.empty() ? std::string() : m.Lines.front().Shape);
    // The bound on np matters for a model without lines: the header then has four titles but the
    // grid a single column.
    for (size_t c = 0; c < header.size() && c <= np; ++c)
        g.SetCell(static_cast<int>(c), 0, header[c]);
    for (size_t k = 0; k < m.Lines.size(); ++k) {
        g.SetCell(0, static_cast<int>(k) + 1, std::to_string(k + 1));
        for (size_t j = 0; j < m.Lines[k].Params.size(); ++j)
            g.SetCell(static_cast<int>(j) + 1, static_cast<int>(k) + 1,
                      Exact(m.Lines[k].Params[j].Value));
    }
    return g;
}

TStringGrid DecomposeResultTable(const TDecomposeResult& r) {
    // The errors under "±": the table's texts are written in Windows-1251.
    std::vector<std::string> header = {
        Tr("Линия№"), Tr("Положение"), "±", Tr("Высота"), "±", "FWHM", "±", Tr("Площадь"), "±"};
    const TShapeEntry* e =
        r.Model.Lines.empty() ? nullptr : FindShapeKey(r.Model.Lines.front().Shape);
    // Starts at the width, as the loop over each line's parameters below does; the two must agree
    // or values would stand under the wrong titles. Each title brings its own error column.
    if (e)
        for (size_t j = kParamWidth; j < e->Params.size(); ++j) {
            header.push_back(Tr(e->Params[j].Title));
            header.push_back("±");
        }
    TStringGrid g(static_cast<int>(header.size()), 1);
    for (size_t c = 0; c < header.size(); ++c) g.SetCell(static_cast<int>(c), 0, header[c]);
    auto row = [&g](const std::string& label, const std::vector<double>& cells) {
        const int r = g.RowCount();
        g.SetRowCount(r + 1);
        g.SetCell(0, r, label);
        for (size_t c = 0; c < cells.size(); ++c)
            g.SetCell(static_cast<int>(c) + 1, r, ResultText(cells[c]));
    };
    for (size_t k = 0; k < r.Lines.size(); ++k) {
        const TLineResult& l = r.Lines[k];
        std::vector<double> cells = {l.Position, l.SigmaPosition, l.Height, l.SigmaHeight,
                                     l.Fwhm,     l.SigmaFwhm,     l.Area,   l.SigmaArea};
        for (size_t j = kParamWidth; j < l.Params.size(); ++j) {
            cells.push_back(l.Params[j].Value);
            cells.push_back(l.Params[j].Sigma);
        }
        row(std::to_string(k + 1), cells);
    }
    if (!r.Background.empty()) {
        std::vector<double> cells;
        // Terms and errors alternate as in the line rows, so two terms fill columns 1 to 4. A term
        // without a known error gets NaN, which ResultText turns into an empty cell.
        for (size_t c = 0; c < r.Background.size(); ++c) {
            cells.push_back(r.Background[c]);
            cells.push_back(c < r.SigmaBackground.size() ? r.SigmaBackground[c] : std::nan(""));
        }
        row(Tr(kBackgroundRow), cells);
    }
    row("WSSR", {r.Stats.WSSR});
    row(Tr("Хи-квадрат прив."), {r.Stats.Chi2Red});
    row("Rp", {r.Stats.Rp});
    row("Rwp", {r.Stats.Rwp});
    return g;
}

void ReadLineTable(TStringGrid& table, const std::string& bytes, int maxRows, char sep) {
    // The columns are set before reading, since they decide how many numbers make up one row.
    table.SetColCount(LineTableColumns(bytes));
    ReadTableFile(table, bytes, toSkipRow0 | toSkipCol0, maxRows, sep);
}

void ReadLineTable(TStringGrid& table, TFitModel& lines, const std::string& bytes, int maxRows,
                   const std::string& shape, char sep) {
    table.SetColCount(LineTableColumns(bytes));
    TTableNumbers rows;
    // Replaces the former content of `lines` with the rows collected so far. It runs after a
    // failed read as well, so the model matches the rows that reached the table before the fault.
    auto take = [&] {
        lines = {};
        for (const std::vector<double>& row : rows) lines.Lines.push_back(LineOf(shape, row));
    };
    try {
        ReadTableFile(table, rows, bytes, toSkipRow0 | toSkipCol0, maxRows, sep);
    } catch (const Error&) {
        take();
        // Rethrows the caught exception itself, so the caller still sees its original type and
        // message.
        throw;
    }
    take();
}

std::string ReadLineTableFile(const std::string& fileName) {
    return ReadWholeFile(fileName, kLineTableBytes);
}

TStringGrid LoadLineTable(const std::string& fileName, int maxRows, char sep) {
    TStringGrid table = DecomposeTable(sep);
    ReadLineTable(table, ReadLineTableFile(fileName), maxRows, sep);
    return table;
}

TFitModel ModelFromLineTable(const std::string& bytes, const std::string& shape,
                             const std::string& source) {
    TFitModel model;
    // Reading, the test for no lines and the model check share one handler, so each of their
    // errors gets the source in front. A new plain Error is thrown, which drops a more specific
    // type, and no partial model is returned.
    try {
        const TTableNumbers rows =
            ReadTableNumbers(bytes, toSkipRow0 | toSkipCol0, LineTableColumns(bytes), kAllRows);
        for (const std::vector<double>& row : rows) model.Lines.push_back(LineOf(shape, row));
        if (model.Lines.empty()) throw Error(Tr("в табличке нет линий"));
        CheckModel(model);
    } catch (const Error& e) {
        throw Error(source + ": " + e.what());
    }
    return model;
}

TFitModel ModelFromLineTableFile(const std::string& fileName, const std::string& shape) {
    // The file is read before ModelFromLineTable is entered, so an error from opening it or from
    // its size passes through without the added prefix.
    return ModelFromLineTable(ReadLineTableFile(fileName), shape, fileName);
}

std::string CaptionLine(const std::string& caption) {
    return "********  " + caption + "  ********";
}

// Step 3 with target 0.5 and a point as separator gives "  I=3  E=0.500000".
std::string ProtocolLine(int step, double target, char sep) {
    return "  I=" + std::to_string(step) + "  E=" + FormatFixed(target, 6, 12, sep);
}

}  // namespace rp
