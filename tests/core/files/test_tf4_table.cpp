#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/files/Tf4Table.h"
#include "support_scratch.h"

using namespace rp;

namespace {

// A result table as the peak windows hold it: a header row, a label column, numbers.
TStringGrid ResultGrid() {
    TStringGrid g(3, 3);
    g.FixedRows = g.FixedCols = 1;
    g.SetCell(0, 0, "№");
    g.SetCell(1, 0, "2θ");
    g.SetCell(2, 0, "I");
    g.SetCell(0, 1, "1");
    g.SetCell(1, 1, "31,7");
    g.SetCell(2, 1, "4150");
    g.SetCell(0, 2, "2");
    g.SetCell(1, 2, "45.45");
    g.SetCell(2, 2, "-2,5E-3");
    return g;
}

std::string DataLines(int rows, int cols) {
    std::string s = "title";
    for (int r = 1; r <= rows; ++r) {
        s += "\r\n";
        for (int c = 1; c <= cols; ++c) s += " " + std::to_string(r * 10 + c) + ".5";
    }
    return s;
}

}  // namespace

TEST(Tf4Writer, OptionBitsChooseRowsColumnsAndNumbers) {
    TStringGrid g = ResultGrid();
    // "№" and "θ" are written in Windows-1251 ("θ" is outside it and becomes "?").
    EXPECT_EQ(FormatTableFile(g, "Окно", 0),
              "\xCE\xEA\xED\xEE\r\n \xB9 2? I\r\n 1 31,7 4150\r\n 2 45.45 -2,5E-3");
    EXPECT_EQ(FormatTableFile(g, "T", 1), "T\r\n 1 31,7 4150\r\n 2 45.45 -2,5E-3");
    EXPECT_EQ(FormatTableFile(g, "T", 2), "T\r\n 2? I\r\n 31,7 4150\r\n 45.45 -2,5E-3");
    EXPECT_EQ(FormatTableFile(g, "T", 11),
              "T\r\n  3.17000000000000E+0001  4.15000000000000E+0003"
              "\r\n  4.54500000000000E+0001 -2.50000000000000E-0003");
    // An empty grid writes the title alone, without a break.
    EXPECT_EQ(FormatTableFile(TStringGrid(), "T", 0), "T");
}

TEST(Tf4Writer, NonNumericCellWithNumberOptionWritesNothing) {
    const ScratchDir dir;
    const std::string path = dir.Write("t.tf4", "old");
    TStringGrid g = ResultGrid();
    g.SetCell(2, 2, "n/a");
    try {
        SaveTableFile(g, path, "T", 11);
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'n/a' is not a valid floating point value");
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    SaveTableFile(g, path, "T", 3);
    EXPECT_EQ(ReadWholeFile(path), "T\r\n 31,7 4150\r\n 45.45 n/a");
}

TEST(Tf4Reader, MaxRowBoundsTheRowsRead) {
    TStringGrid g(3, 5);
    ReadTableFile(g, DataLines(30, 2), 3, 20);
    EXPECT_EQ(g.RowCount(), 21);
    EXPECT_EQ(g.FixedRows, 1);
    EXPECT_EQ(g.FixedCols, 1);
    EXPECT_EQ(g.Cell(1, 1), "11,500000");
    EXPECT_EQ(g.Cell(2, 20), "202,500000");
    EXPECT_EQ(g.Cell(1, 21), "");

    // Options 0: from row 0 and column 0, with a point as the separator.
    TStringGrid h(2, 1);
    ReadTableFile(h, DataLines(3, 2), 0, 20, '.');
    EXPECT_EQ(h.RowCount(), 3);
    EXPECT_EQ(h.Cell(0, 0), "11.500000");
    EXPECT_EQ(h.Cell(1, 2), "32.500000");
}

TEST(Tf4Reader, KeepRowsBitKeepsTheLabelColumn) {
    for (int options : {3, 7}) {
        TStringGrid g(3, 4);
        for (int r = 0; r < 4; ++r) g.SetCell(0, r, "L" + std::to_string(r));
        ReadTableFile(g, DataLines(2, 2), options, 20);
        EXPECT_EQ(g.RowCount(), 3) << options;
        EXPECT_EQ(g.Cell(0, 0), "L0") << options;  // row 0 is never emptied with bit 1
        EXPECT_EQ(g.Cell(0, 2), options & toKeepRows ? "L2" : "") << options;
        EXPECT_EQ(g.Cell(2, 2), "22,500000") << options;
    }
}

TEST(Tf4Reader, RoundTripAndTrailingBreak) {
    TStringGrid g = ResultGrid();
    std::string bytes = FormatTableFile(g, "T", 11);
    TStringGrid back(3, 1);
    ReadTableFile(back, bytes + "\r\n\r\n", 3, 100);  // a final break adds no row of zeros
    EXPECT_EQ(back.RowCount(), 3);
    EXPECT_EQ(back.Cell(1, 1), "31,700000");
    EXPECT_EQ(back.Cell(2, 1), "4150,000000");
    EXPECT_EQ(back.Cell(2, 2), "-0,002500");
}

TEST(Tf4Reader, BadNumberKeepsTheRowsReadSoFar) {
    TStringGrid g(3, 1);
    try {
        ReadTableFile(g, "t\r\n 1 2\r\n 3 4\r\n 5 x\r\n 7 8", 3, 20);
        FAIL();
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Invalid numeric input");
    }
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cell(2, 2), "4,000000");
    EXPECT_EQ(g.Cell(1, 3), "");
    EXPECT_EQ(g.FixedRows, 1);

    // A last row cut short reads its missing numbers as 0.
    TStringGrid h(3, 1);
    ReadTableFile(h, "t\r\n 1 2\r\n 3", 3, 20);
    EXPECT_EQ(h.RowCount(), 3);
    EXPECT_EQ(h.Cell(2, 2), "0,000000");
}

// "Сохранить табличку" writes the whole grid as text (options 0); "Загрузить табличку" reads it
// back into the same grid with options 3: the header line is passed over, labels with blanks,
// empty cells and numbers written with either separator come back in their places.
TEST(Tf4Reader, WholeGridSavedAsTextLoadsBack) {
    TStringGrid saved(4, 4);
    const char* cells[4][4] = {{"Вариант", "Положение\r\nПика", "d", "Интенсив."},
                               {"По графику", "38,12345", "", "1520,00"},
                               {"Парабола 2 пор.", "38,12001", "2,35900", ""},
                               {"Центр тяжести", "-1.5E-3", "0", "1498,50"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) saved.SetCell(c, r, cells[r][c]);
    const std::string bytes = FormatTableFile(saved, "Пик 111", 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4);  // one line a row
    for (char sep : {',', '.'}) {
        SCOPED_TRACE(sep);
        TStringGrid back(4, 8);
        back.SetCell(1, 0, "header kept");
        ReadTableFile(back, bytes, toSkipRow0 | toSkipCol0, 20, sep);
        ASSERT_EQ(back.RowCount(), 4);
        EXPECT_EQ(back.Cell(1, 0), "header kept");
        EXPECT_EQ(back.Cell(0, 1), "По графику");
        EXPECT_EQ(back.Cell(0, 2), "Парабола 2 пор.");
        const std::string s(1, sep);
        EXPECT_EQ(back.Cell(1, 1), "38" + s + "123450");
        EXPECT_EQ(back.Cell(2, 1), "");
        EXPECT_EQ(back.Cell(3, 1), "1520" + s + "000000");
        EXPECT_EQ(back.Cell(2, 2), "2" + s + "359000");
        EXPECT_EQ(back.Cell(3, 2), "");
        EXPECT_EQ(back.Cell(1, 3), "-0" + s + "001500");
    }
}
