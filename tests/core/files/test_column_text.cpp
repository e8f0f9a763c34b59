// The column-text reader: separators, decimal commas, comments and headers, the chosen
// columns, the messages of bad input, and the limits; the number syntax against from_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/files/ColumnText.h"
#include "core/files/NumberScan.h"
#include "core/files/TextFormats.h"

using namespace rp;
namespace fs = std::filesystem;

namespace {

// Parses a text held in memory under the fixed path /data/scan.xy. The path works as a label that
// the checks rely on: its stem "scan" is the caption expected when the text has no header, and the
// whole path is expected in the error message of a bad line.
TLoadedProfile Read(const std::string& bytes, const TLoadOptions& o = {}) {
    return ReadColumnTextBytes(bytes, "/data/scan.xy", o);
}

// Turns a refused text into its message so that the tests can search it. An input that is accepted
// gives an empty string, in which a search for a message finds nothing, so a missing error fails
// the check too. An exception of another type passes through and fails the test.
std::string ErrorOf(const std::string& bytes, const TLoadOptions& o = {}) {
    try {
        Read(bytes, o);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// Columns are counted from 1. As X, 0 asks for the index of the point; as deviations, 0 means
// none, and Sigma then stays empty.
TLoadOptions Columns(int x, int y, int s = 0) {
    TLoadOptions o;
    o.Columns = {x, y, s};
    return o;
}

}  // namespace

// The role of a comma depends on what else stands in the text. Beside semicolons, tabs or blanks
// it is the decimal mark, so "10,5 100,5" is 10.5 and 100.5. With decimal points present, or with
// nothing else to part the fields, it is the separator: "10,100" is 10 and 100, and "11.5, 200" is
// still two fields in spite of the blank.
TEST(ColumnText, SeparatorsAndDecimalMarks) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<double> x, y;
    } cases[] = {
        {"blanks", "10.5 100\n11 200\n", {10.5, 11}, {100, 200}},
        {"tabs and blanks", "10.5\t \t100\r\n11\t200", {10.5, 11}, {100, 200}},
        {"semicolons, decimal comma", "10,5;100,25\r\n11,0 ; 200\r\n", {10.5, 11}, {100.25, 200}},
        {"the program's .dat", "    25.50000;     1234.568\r\n", {25.5}, {1234.568}},
        {"commas with points", "10.5,100\n11.5, 200\n", {10.5, 11.5}, {100, 200}},
        {"comma integers are two fields", "10,100\n11,200\n", {10, 11}, {100, 200}},
        {"blanks with decimal commas", "10,5 100,5\n11,5 200\n", {10.5, 11.5}, {100.5, 200}},
        {"tabs with decimal commas", "10,5\t100,5\n", {10.5}, {100.5}},
        {"trailing separator", "1;2;\n3;4;\n", {1, 3}, {2, 4}},
        {"exponents and signs", "+1e1 -2.5E-1\n.5 5.\n", {0.5, 10}, {5, -0.25}},
        {"CR line ends", "1 2\r3 4\r", {1, 3}, {2, 4}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1 2\n",
         {1},
         {2}},
        {"last line without a break", "1 2\n3 4", {1, 3}, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLoadedProfile p = Read(c.bytes);
        // The expected lists are in ascending X, not in file order. The exponent case reads as
        // (10, -0.25) and (0.5, 5) and is compared as X {0.5, 10}, Y {5, -0.25}.
        OrderByX(p);
        // The vectors compare with ==, with no tolerance, so a text must give the very double that
        // the compiler makes of the literal.
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.y);
    }
}

// Lines opening with #, ! or ; and blank lines are skipped before the data as well as between its
// rows, while lines of words ahead of the first numbers count as headers.
TEST(ColumnText, CommentsHeadersAndCaption) {
    const std::string text =
        "# exported by a diffractometer\r\n"
        "Образец 7\r\n"
        "2theta;intensity\r\n"
        "! another comment\r\n"
        "\r\n"
        "20,00;5\r\n"
        "; comment inside the data\r\n"
        "   \r\n"
        "20,02;7\r\n";
    TLoadedProfile p = Read(text);
    EXPECT_EQ(p.Caption, "Образец 7");  // the first header line; comments are no caption
    EXPECT_EQ(p.X, (std::vector<double>{20, 20.02}));
    EXPECT_EQ(p.Y, (std::vector<double>{5, 7}));
    // The comment and the blank line between the two points do not split the data: it stays one
    // block of two columns.
    ASSERT_EQ(p.Blocks.size(), 1u);
    EXPECT_EQ(p.Blocks[0].Columns, 2);
    EXPECT_EQ(p.Blocks[0].Points, 2u);
    // Without a header the caption is the file name.
    EXPECT_EQ(Read("1 2\n").Caption, "scan");
    // A Windows-1251 header reads as such.
    EXPECT_EQ(Read("\xCE\xE1\xF0\xE0\xE7\xE5\xF6\n1 2\n").Caption, "Образец");
}

TEST(ColumnText, ChosenColumnsIndexAndDeviations) {
    const std::string text = "x y s\n10 100 3\n11 200 4\n12 300 5\n";
    // The header row "x y s" takes no part in the numbering of columns or points.
    TLoadedProfile p = Read(text, Columns(1, 2, 3));
    EXPECT_EQ(p.X, (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(p.Y, (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(p.Sigma, (std::vector<double>{3, 4, 5}));
    p = Read(text, Columns(0, 3));  // the index as X
    EXPECT_EQ(p.X, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(p.Y, (std::vector<double>{3, 4, 5}));
    EXPECT_TRUE(p.Sigma.empty());
    p = Read(text, Columns(3, 1));  // any pair
    EXPECT_EQ(p.X, (std::vector<double>{3, 4, 5}));
    p = Read(text, Columns(2, 3, 3));  // one column in two roles
    EXPECT_EQ(p.Y, (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(p.Sigma, (std::vector<double>{3, 4, 5}));
    // One column: the index is X, the values Y (text format 2).
    p = Read("Y Text Format (2) of Data for KV_XY\r\n  5.000000\r\n  7.000000\r\n");
    EXPECT_EQ(p.X, (std::vector<double>{0, 1}));
    EXPECT_EQ(p.Y, (std::vector<double>{5, 7}));
    // Deviations follow their points when the points are put in order.
    p = Read("12 1 0.1\n10 2 0.2\n11 3 0.3\n", Columns(1, 2, 3));
    // Sorting has to carry three lists along. The rows (12, 0.1), (10, 0.2), (11, 0.3) become X
    // 10, 11, 12 with deviations 0.2, 0.3, 0.1; sorting X and Y alone would leave 0.1 at the first
    // point.
    OrderByX(p);
    EXPECT_EQ(p.X, (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(p.Sigma, (std::vector<double>{0.2, 0.3, 0.1}));
    // Columns the file does not have.
    EXPECT_NE(ErrorOf(text, Columns(1, 4)).find("нет столбца 4"), std::string::npos);
    // A missing deviations column is an error like a missing Y, not a reason to load the points
    // without deviations.
    EXPECT_NE(ErrorOf(text, Columns(1, 2, 9)).find("нет столбца 9"), std::string::npos);
}

TEST(ColumnText, BadInputNamesTheFileTheLineAndTheText) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a word in the data", "1 2\n3 4\n5 abc\n",
         "Invalid numeric input: файл \"/data/scan.xy\", строка 3, текст \"abc\""},
        {"a footer", "h\n1 2\nEND\n", "строка 3, текст \"END\""},
        {"a number glued to letters", "1 2\n3 4kg\n", "строка 2, текст \"4kg\""},
        {"a missing column", "1 2\n3\n", "строка 2, текст \"3\" (нет столбца 2)"},
        {"an empty field", "1;2\n3;;\n", "строка 2, текст \"3;;\" (нет столбца 2)"},
        {"overflow", "1 2\n3 1e999\n", "текст \"1e999\""},
        {"not a number", "1 2\n3 nan\n", "текст \"nan\""},
        {"line count over CR LF", "a\r\nb\r\n1 2\r\n\r\n3 x\r\n", "строка 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected text is a fragment, so a case can check the line number or the quoted text
        // alone; the full message is printed on a mismatch.
        EXPECT_NE(ErrorOf(c.bytes).find(c.message), std::string::npos) << ErrorOf(c.bytes);
    }
    // A long bad text is cut in the message.
    std::string msg = ErrorOf("1 2\n3 " + std::string(5000, 'q') + "\n");
    // The size is in bytes, and the Cyrillic letters of the message take two each in UTF-8, so the
    // limit leaves room for fewer than 200 characters.
    EXPECT_LT(msg.size(), 200u);
    // Lines of words only are no data: no points and no error.
    EXPECT_TRUE(Read("words only\nand more\n").X.empty());
}

TEST(ColumnText, LimitsOfPointsAndLineLength) {
    TLoadOptions o;
    o.MaxPoints = 3;
    // The limit is inclusive: exactly three points pass, and the fourth is refused with its own
    // line number.
    EXPECT_EQ(Read("1 1\n2 2\n3 3\n", o).Count(), 3u);
    const std::string msg = ErrorOf("1 1\n2 2\n3 3\n4 4\n", o);
    EXPECT_NE(msg.find("больше 3 точек (строка 4)"), std::string::npos) << msg;

    // A line longer than the limit is refused, in a file as well as its pieces.
    fs::path path = fs::temp_directory_path() / ("rp_columns_" + std::to_string(::getpid()));
    std::string line;
    for (int i = 0; i < 10000; ++i) line += "1 ";
    std::ofstream(path, std::ios::binary) << "1 2\n" << line << "\n";
    TLoadOptions small;
    small.MaxLineBytes = 1000;
    try {
        LoadColumnText(path.string(), small);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("строка 2 длиннее 1000 байт"), std::string::npos)
            << e.what();
    }
    // Reached whether or not the load threw, since the handler above ends normally and ADD_FAILURE
    // records a failure without leaving the test.
    fs::remove(path);
}

TEST(ColumnText, PiecesOfABigFileJoinUp) {
    // Over 1 MiB, so the reader takes the file in several pieces; CR LF pairs and lines fall
    // across the cuts, and the line numbers stay right.
    fs::path path = fs::temp_directory_path() / ("rp_pieces_" + std::to_string(::getpid()));
    std::string text = "header\r\n";
    const int n = 120000;
    for (int i = 0; i < n; ++i) text += std::to_string(i) + ".5 " + std::to_string(2 * i) + "\r\n";
    text += "1 oops\r\n";
    std::ofstream(path, std::ios::binary) << text;
    try {
        LoadColumnText(path.string());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("строка " + std::to_string(n + 2)), std::string::npos)
            << e.what();
    }
    // "1 oops" with its CR LF is 8 bytes; the two numbers must change together.
    text.resize(text.size() - 8);  // without the bad line
    // Opening for output truncates, so nothing of the longer first version is left. The temporary
    // stream closes at the end of the statement, before the load opens the file.
    std::ofstream(path, std::ios::binary) << text;
    TLoadedProfile p = LoadColumnText(path.string());
    ASSERT_EQ(p.Count(), static_cast<size_t>(n));
    // Row i holds i + 0.5 and 2i, so a row lost, doubled or torn at a cut would shift the values
    // after it and show here or at the last row.
    EXPECT_EQ(p.X[77777], 77777.5);
    EXPECT_EQ(p.Y[n - 1], 2.0 * (n - 1));
    fs::remove(path);
}

TEST(ColumnText, TheProgramsOwnLayoutsReadBackExactly) {
    TKV_GetXYBuffer a;
    // The values are chosen to survive the printing: steps of 0.02 need two decimals and multiples
    // of 7.125 three.
    for (int i = 0; i < 50; ++i) a.AddXY(20 + 0.02 * i, 1000 + i * 7.125);
    for (auto format : {FormatTXT, FormatDAT}) {
        TLoadedProfile p = Read(format(a));
        ASSERT_EQ(p.Count(), 50u);
        for (int i = 0; i < 50; ++i) {
            EXPECT_NEAR(p.X[static_cast<size_t>(i)], a.GetX(i), 1e-9);
            EXPECT_NEAR(p.Y[static_cast<size_t>(i)], a.GetY(i), 1e-9);
        }
    }
}

TEST(NumberScan, SameDoublesAsFromChars) {
    // A fixed seed keeps the 20000 texts the same from run to run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-1e6, 1e6);
    std::uniform_int_distribution<int> digits(0, 17), exps(-330, 310);
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        // Fixed texts of 0..17 decimals, and exponent texts over the whole range.
        const double value = i % 2 ? mant(rng) : mant(rng) * std::pow(10.0, exps(rng) - 6);
        // The largest powers take the product past the range of a double, and an infinity has no
        // number text to compare.
        if (!std::isfinite(value)) continue;
        int len = std::snprintf(buf, sizeof buf, i % 2 ? "%.*f" : "%.*e", digits(rng), value);
        double expected = 0, got = 0;
        auto r = std::from_chars(buf, buf + len, expected);
        const char* end = ScanNumber(buf, buf + len, got);
        // A finite value can still round to a text out of range: 1.7e308 printed without decimals
        // is 2e+308. There from_chars leaves no value to compare with.
        if (r.ec == std::errc::result_out_of_range) continue;  // checked below
        // The returned pointer is the end of the number, so this also proves that no trailing
        // digit was left unread.
        ASSERT_EQ(end, buf + len) << buf;
        ASSERT_EQ(got, expected) << buf;
        // The same with a decimal comma.
        std::string comma(buf, static_cast<size_t>(len));
        for (char& c : comma)
            if (c == '.') c = ',';
        double viaComma = 0;
        ASSERT_EQ(ScanNumber(comma.data(), comma.data() + comma.size(), viaComma, true),
                  comma.data() + comma.size());
        ASSERT_EQ(viaComma, expected) << comma;
    }
    // Starts at 1 so that the 0 expected below must have been written by the scan.
    double v = 1;
    const char* tiny = "1e-999";
    // Too small and too large are treated differently: an underflow is accepted as 0, while 1e999
    // in the list below is refused.
    EXPECT_NE(ScanNumber(tiny, tiny + 6, v), nullptr);
    EXPECT_EQ(v, 0);
    const char* small = "0.000000000000000000000000000000000000000000001";
    EXPECT_NE(ScanNumber(small, small + std::strlen(small), v), nullptr);
    EXPECT_EQ(v, 1e-45);
    // A null result means no number at all. An unfinished exponent refuses the whole text: "1e"
    // does not count as 1 followed by a letter, whereas "1,5" below stops after the 1 and returns
    // that position.
    for (const char* bad : {"1e999", "inf", "nan", "-", ".", "1e", "1e+", "e5"})
        EXPECT_EQ(ScanNumber(bad, bad + std::strlen(bad), v), nullptr) << bad;
    const char* comma = "1,5";
    EXPECT_EQ(ScanNumber(comma, comma + 3, v), comma + 1);  // a comma only where allowed
}
