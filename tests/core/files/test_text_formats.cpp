#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/files/ColumnText.h"
#include "core/files/TextFormats.h"
#include "core/files/max2data.h"
#include "support_plain_array.h"
#include "support_scratch.h"
#include "support_tolerance.h"

using namespace rp;
namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(RPROFILE_TEST_DATA) + "/text/";

// A fresh folder per test, removed afterwards.
class TextFiles : public ::testing::Test {
  protected:
    // Only builds a name inside the scratch folder and creates nothing, which the tests for absent
    // files depend on.
    std::string Path(const std::string& name) const { return dir_.File(name); }
    // Returns the full path of the file written, so a call can stand directly as the argument of a
    // loader.
    std::string Write(const std::string& name, const std::string& bytes) const {
        return dir_.Write(name, bytes);
    }
    ScratchDir dir_;
};

// An array named as a window's array, holding the given points.
struct Points : TKV_GetXYBuffer {
    // The default caption differs from every caption the tests expect after a load, so a reader
    // that leaves the old caption in place is noticed.
    explicit Points(const std::vector<std::pair<double, double>>& pts,
                    const std::string& caption = "Массив данных")
        : TKV_GetXYBuffer(caption) {
        // The headers of text formats (1) to (3) end with Name, not with the caption; an array
        // without a name gives a header ending in a blank.
        Name = "KV_XY";
        for (auto [x, y] : pts) AddXY(x, y);
    }
};

// Points of a profile like a real scan: 2theta from 20 with step 0.02, peaked counts.
void FillScan(TKV_GetXY& a, int n) {
    // Points are appended to whatever the array holds. Each position is computed from the index,
    // so rounding errors of the step do not add up along the scan.
    for (int i = 0; i < n; ++i) {
        double x = 20 + 0.02 * i;
        a.AddXY(x, 150 + 4000 / (1 + std::pow((x - 31.7) / 0.1, 2)) + (i % 7) * 0.37);
    }
}

}  // namespace

// ---- writers: exact bytes ------------------------------------------------------------------

TEST(TextWriters, ExactLinesOfEachFormat) {
    // The value has more decimals than some formats keep: three decimals round it to 1234.568, six
    // pad it to 1234.567800.
    Points p({{25.5, 1234.5678}});
    EXPECT_EQ(FormatTXT(p), "    25.50000     1234.568\r\n");
    EXPECT_EQ(FormatDAT(p), "    25.50000;     1234.568\r\n");
    EXPECT_EQ(FormatTF1(p),
              "X Y Text Format (1) of Data for KV_XY\r\n   25.500000   1234.567800\r\n");
    EXPECT_EQ(FormatTF2(p), "Y Text Format (2) of Data for KV_XY\r\n 1234.567800\r\n");
    Points q({{25, 100}});
    EXPECT_EQ(FormatTF3(q),
              "X Y Text Format (3) of Data for KV_XY\r\n 2.500E+0001   1.000E+0002\r\n");
    // An empty array writes the header only (or nothing at all for the headerless formats).
    TKV_GetXYBuffer empty;
    EXPECT_EQ(FormatTXT(empty), "");
    EXPECT_EQ(FormatTF1(empty), "X Y Text Format (1) of Data for \r\n");
}

TEST(TextWriters, FixedFieldsAgreeWithThePascalFormatter) {
    // The writers format through their own fast path; it must give the shared formatter's
    // text, ties, signs of zero and wide values included.
    std::vector<double> values = {0.5,     1.5,   2.5,     -2.5,          0.125,     0.0625,
                                  -0.0004, -0.0,  1e-7,    123456789.123, 1e15,      -1e20,
                                  5e-324,  1e300, 0.00015, 2.0000005,     1234.5675, 99999.9995};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1e5, 1e5);
    for (int i = 0; i < 2000; ++i) values.push_back(u(rng));
    // Every magnitude, and values a hair away from ties of the written decimals.
    std::uniform_real_distribution<double> e(-12, 16);
    for (int i = 0; i < 3000; ++i) values.push_back((i % 2 ? -1 : 1) * std::pow(10.0, e(rng)));
    for (int i = 0; i < 1000; ++i) {
        double tie = (i * 37 + 0.5) / 1000;
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e9));
        values.push_back(tie + 0.0005);
    }
    for (double v : values) {
        Points a({{v, v}});
        EXPECT_EQ(FormatTXT(a), PascalFixed(v, 12, 5) + " " + PascalFixed(v, 12, 3) + "\r\n") << v;
        const std::string tf1 = FormatTF1(a);
        EXPECT_EQ(tf1.substr(tf1.find('\n') + 1),
                  PascalFixed(v, 12, 6) + "  " + PascalFixed(v, 12, 6) + "\r\n")
            << v;
        EXPECT_EQ(FormatTX5(a).substr(FormatTX5(a).rfind('\n') + 1), PascalFixed(v, 8, 0)) << v;
        TKV_GetXYBuffer b;
        b.AddXY(0, v);
        b.AddXY(1, v);
        std::string frm = FormatFRM(b);
        EXPECT_NE(frm.find(" " + PascalFixed(RoundHalfEven(v), 5, 0)), std::string::npos) << v;
    }
}

// Counts are written as integers (7.4 becomes 7), and no line break follows the last one. The
// third line is the number of points, followed by the start position and the step.
TEST(TextWriters, Tx5OfThreePoints) {
    Points a({{10, 5}, {10.5, 7.4}, {11, 9}});
    EXPECT_EQ(
        FormatTX5(a),
        "Export\r\n1\r\n3\r\n 10.0000\r\n  0.5000\r\nExport\r\n       5\r\n       7\r\n       9");
    // Fewer than two points: the step is written as the integer 1.
    Points one({{12.25, 3}});
    EXPECT_EQ(FormatTX5(one), "Export\r\n1\r\n1\r\n 12.2500\r\n1\r\nExport\r\n       3");
}

TEST(TextWriters, FrmBreaksAfterEveryTenthValue) {
    TKV_GetXYBuffer a("Образец");
    for (int i = 0; i < 12; ++i) a.AddXY(20 + 0.5 * i, 100 + i + 0.5);  // halves to even
    std::string s = FormatFRM(a);
    std::string expected = "\xCE\xE1\xF0\xE0\xE7\xE5\xF6\r\n";  // the caption in Windows-1251
    expected += "   20.000000 12     0.500000\r\n";
    // Fields are six characters wide, ten to a line. The half counts show the rounding direction:
    // 101.5 goes up to 102, while 110.5 on the second line goes down to 110.
    for (int i = 0; i < 10; ++i)
        expected += PascalInt(static_cast<long long>(RoundHalfEven(100.5 + i)), 6);
    expected += "\r\n";
    expected += "   110   112";
    EXPECT_EQ(s, expected);
    // The inner find locates the end of the caption line and the outer one the end of the start,
    // count and step line, so the substring is the first count field.
    EXPECT_EQ(s.substr(s.find("\r\n", s.find("\r\n") + 2) + 2, 6), "   100");  // 100.5 -> 100

    // A multiple of ten values ends with the break.
    TKV_GetXYBuffer b;
    // Ten values fill the line exactly.
    for (int i = 0; i < 10; ++i) b.AddXY(i, i);
    EXPECT_EQ(FormatFRM(b).substr(FormatFRM(b).size() - 2), "\r\n");
}

TEST(TextWriters, ExchangeFormatsLayout) {
    // "# " lines (the caption on one line, the wavelength when known, where σ comes from), LF,
    // the shortest numbers; .csv names its columns.
    Points p({{25.5, 1234.5678}, {25.52, 0.25}}, "NaCl\r\n01");
    p.FWavelength = 1.5406;
    const std::string head = "# NaCl 01\n# wavelength: 1.5406 A\n";
    EXPECT_EQ(FormatXY(p), head + "25.5 1234.5678\n25.52 0.25\n");
    EXPECT_EQ(FormatCSV(p), head + "x,y\n25.5,1234.5678\n25.52,0.25\n");
    EXPECT_EQ(FormatXYE(p), head +
                                "# sigma: sqrt(y), 1 where y <= 1\n"
                                "25.5 1234.5678 35.13641700572214\n25.52 0.25 1\n");
    EXPECT_EQ(FormatXYE(p, {3, 0.5}),
              head + "# sigma: given with the points\n25.5 1234.5678 3\n25.52 0.25 0.5\n");
    EXPECT_EQ(FormatXYE(p, {3}), FormatXYE(p));  // not one per point: not used
    // No caption and no wavelength: no header lines but the names of .csv.
    Points bare({{-1e-300, 5e-324}, {1e300, -0.0}}, "");
    EXPECT_EQ(FormatXY(bare), "-1e-300 5e-324\n1e+300 -0\n");
    EXPECT_EQ(FormatCSV(bare), "x,y\n-1e-300,5e-324\n1e+300,-0\n");
}

TEST(TextWriters, ExchangeFormatsReadBackToTheSameNumbers) {
    // Awkward doubles of every magnitude come back bit for bit through the column reader, and
    // the wavelength of the header with them.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> mantissa(-1, 1), exponent(-300, 300);
    std::vector<double> x, y, sigma;
    for (int i = 0; i < 3000; ++i) {
        x.push_back(i * 0.1 + 1e-7 * mantissa(rng));
        y.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
        sigma.push_back(i % 3 ? std::nextafter(0.1 + 0.2, 1.0) : 1 / 3.0);
    }
    y[0] = std::numeric_limits<double>::max();
    y[1] = std::numeric_limits<double>::denorm_min();
    y[2] = -std::numeric_limits<double>::min();
    TKV_GetXYBuffer a(x, y);
    a.FWavelength = 0.70932;
    struct Case {
        const char* name;
        std::string bytes;
        bool withSigma;
    } cases[] = {
        {"p.xy", FormatXY(a), false},
        {"p.csv", FormatCSV(a), false},
        {"p.xye", FormatXYE(a, sigma), true},
    };
    for (const Case& c : cases) {
        TLoadOptions o;
        if (c.withSigma) o.Columns = {1, 2, 3};
        TLoadedProfile back = ReadColumnTextBytes(c.bytes, c.name, o);
        EXPECT_EQ(back.X, x) << c.name;
        EXPECT_EQ(back.Y, y) << c.name;
        if (c.withSigma) {
            EXPECT_EQ(back.Sigma, sigma) << c.name;
        }
        EXPECT_EQ(MetaValue(back.Meta, "wavelength"), "0.70932") << c.name;
    }
    // Only the header's own line above the data is the wavelength; other comments are not.
    for (const char* text : {"# wavelength: 1.54 nm\n1 2\n", "# wavelength: about 1.5\n1 2\n",
                             "# wavelength: -1 A\n1 2\n", "1 2\n# wavelength: 1.5 A\n3 4\n",
                             "# the wavelength: 1.5 A\n1 2\n"})
        EXPECT_TRUE(ReadColumnTextBytes(text, "c.xy").Meta.empty()) << text;
    EXPECT_EQ(MetaValue(ReadColumnTextBytes("#wavelength:1.5\n1 2\n", "c.xy").Meta, "wavelength"),
              "1.5");
}

TEST_F(TextFiles, LongArraysWrittenInPartsGiveTheBytesOfOnePass) {
    // A series-bound array is written in parts on several threads; an array of another kind
    // in one pass. Part boundaries must not show: ten values a line (.frm), breaks between
    // values only (.tx5), values that take the exact way (ties, wide numbers, negative zero).
    const int n = 150'001;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 10 + 0.0005 * i;
        y[static_cast<size_t>(i)] = i % 97 == 0   ? 0.0625 * i      // ties of the decimals
                                    : i % 89 == 0 ? -1e9 * (i % 7)  // wider than the field
                                    : i % 83 == 0 ? -0.0
                                                  : 100 + 900 * std::sin(0.001 * i);
    }
    TKV_GetXYBuffer bound(x, y);
    PlainArray plain;
    plain.xs = x;
    plain.ys = y;
    for (const char* ext : {".txt", ".frm", ".tx5", ".tf3", ".xye"}) {
        const std::string bytes = FormatText(bound, ext);
        EXPECT_TRUE(bytes == FormatText(plain, ext)) << ext;
        // Into a file the bytes go in pieces as they are made.
        SaveText(bound, ext, Path(std::string("p") + ext));
        EXPECT_TRUE(ReadWholeFile(Path(std::string("p") + ext)) == bytes) << ext;
    }
}

// With fewer than two points there is no step to store. The refusal must come without touching an
// existing target and without creating a new one.
TEST_F(TextFiles, FrmOfFewerThanTwoPointsFailsAndWritesNothing) {
    std::string path = Write("old.frm", "old contents");
    for (int n : {0, 1}) {
        TKV_GetXYBuffer a;
        for (int i = 0; i < n; ++i) a.AddXY(i, i);
        try {
            SaveToFRM(a, path);
            FAIL() << "no error for " << n << " points";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("FRM"), std::string::npos);
        }
        EXPECT_EQ(ReadWholeFile(path), "old contents");
        EXPECT_THROW(SaveToFRM(a, Path("new.frm")), Error);
        EXPECT_FALSE(fs::exists(Path("new.frm")));
    }
    // Only old.frm may remain in the folder, so a temporary file left behind by a failed save
    // would also fail here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

TEST_F(TextFiles, SaveIntoMissingFolderFailsCleanly) {
    Points a({{1, 2}});
    EXPECT_THROW(SaveToTXT(a, Path("no/such/folder/a.txt")), Error);
}

// ---- readers -----------------------------------------------------------------------------

TEST_F(TextFiles, Tx5RoundTrip) {
    // The step 0.5 and the start 10 are exact in binary, so the rebuilt positions can be compared
    // for equality; 7.4 comes back as 7.
    Points a({{10, 5}, {10.5, 7.4}, {11, 9}});
    SaveToTX5(a, Path("p.tx5"));
    TKV_GetXYBuffer b;
    b.AddXY(1, 1);  // replaced: the reader clears first
    LoadFromTX5(b, Path("p.tx5"));
    EXPECT_EQ(b.Caption(), "Export");
    EXPECT_EQ(b.XVector(), (std::vector<double>{10, 10.5, 11}));
    EXPECT_EQ(b.YVector(), (std::vector<double>{5, 7, 9}));
}

TEST_F(TextFiles, Tf1RoundTripKeepsSixDecimalsAndTakesTheHeaderAsCaption) {
    TKV_GetXYBuffer a;
    a.Name = "KV_XY";
    FillScan(a, 500);
    SaveToTF1(a, Path("p.tf1"));
    TKV_GetXYBuffer b;
    LoadFromTF1(b, Path("p.tf1"));
    EXPECT_EQ(b.Caption(), "X Y Text Format (1) of Data for KV_XY");
    ASSERT_EQ(b.Count(), 500);  // no extra point for the final line break
    // Six decimals move a value by at most 0.0000005, which the tolerance covers.
    EXPECT_TRUE(VectorsNear(b.XVector(), a.XVector(), 1e-6));
    EXPECT_TRUE(VectorsNear(b.YVector(), a.YVector(), 1e-6));
}

TEST_F(TextFiles, TxtRoundTripKeepsTheFirstPoint) {
    TKV_GetXYBuffer a;
    FillScan(a, 300);
    // The first line of this file is data, so the caption has to come from the file name without
    // its extension, blank included.
    SaveToTXT(a, Path("nacl scan.txt"));
    TKV_GetXYBuffer b;
    LoadFromTXT(b, Path("nacl scan.txt"));
    EXPECT_EQ(b.Caption(), "nacl scan");
    ASSERT_EQ(b.Count(), 300);
    EXPECT_TRUE(VectorsNear(b.XVector(), a.XVector(), 1e-5));
    EXPECT_TRUE(VectorsNear(b.YVector(), a.YVector(), 1e-3));

    // Text format (1) itself keeps its rule: the first line is the caption.
    TKV_GetXYBuffer c;
    LoadFromTF1(c, Path("nacl scan.txt"));
    EXPECT_EQ(c.Count(), 299);
    // A line is two fields of 12 characters with a blank between them, 25 in all; the caption
    // keeps the leading blanks.
    EXPECT_EQ(c.Caption(), FormatTXT(a).substr(0, 25));
}

TEST_F(TextFiles, TxtWithACaptionLine) {
    // A first line that is not numbers is the caption (read as Windows-1251 or UTF-8); a first
    // line of three numbers is data of three columns.
    struct Case {
        std::string bytes, caption;
        size_t points;
    } cases[] = {
        {"Образец 7\r\n1 2\r\n3 4\r\n", "Образец 7", 2},
        {"\xCE\xE1\xF0\xE0\xE7\xE5\xF6\r\n1 2\r\n", "Образец", 1},
        {"2theta counts\n1\t2\n3 4", "2theta counts", 2},
        {"1 2 3\r\n4 5\r\n", "t", 2},
        {"\xEF\xBB\xBF"
         "10.5 20\r\n11 21\r\n",
         "bom", 2},
    };
    for (const Case& c : cases) {
        // Where the first line is data, the expected caption is the file name, so the byte order
        // mark case needs a name of its own. The mark must be skipped before the first line is
        // judged, or 10.5 would not count as a number.
        std::string path = Write(c.caption == "bom" ? "bom.txt" : "t.txt", c.bytes);
        TKV_GetXYBuffer a;
        LoadFromTXT(a, path);
        EXPECT_EQ(a.Caption(), c.caption) << c.bytes;
        EXPECT_EQ(static_cast<size_t>(a.Count()), c.points) << c.bytes;
    }
}

TEST_F(TextFiles, FreeFormatPairsMaySpreadOverLines) {
    // Numbers are taken in sequence whatever blanks, tabs or line breaks separate them: 1 pairs
    // with 2 from the next line, 3 with 4, 5e1 with -6.5E-1, and 75 is left without a partner.
    std::string path = Write("f.tf1", "caption\r\n1\r\n2 3\t4\r\n\r\n  5e1 -6.5E-1\r\n+7.5e+1");
    TKV_GetXYBuffer a;
    LoadFromTF1(a, path);
    EXPECT_EQ(a.XVector(), (std::vector<double>{1, 3, 50, 75}));
    EXPECT_EQ(a.YVector(), (std::vector<double>{2, 4, -0.65, 0}));  // a missing last Y reads 0
}

TEST_F(TextFiles, FrmRoundTrip) {
    TKV_GetXYBuffer a("NaCl 01");
    // A caption with line breaks of every kind is stored on its one line.
    a.SetCaption("NaCl\r\n01\rобразец\nКу");
    FillScan(a, 95);
    SaveToFRM(a, Path("p.frm"));
    TKV_GetXYBuffer b;
    LoadFromFRM(b, Path("p.frm"));
    EXPECT_EQ(b.Caption(), "NaCl 01 образец Ку");
    ASSERT_EQ(b.Count(), 95);
    // FRM stores the start and one step instead of each position, so the expected positions come
    // from the mean step over the 94 intervals between 95 points.
    double step = (a.GetX(94) - a.GetX(0)) / 94;
    for (int i = 0; i < 95; ++i) {
        EXPECT_TRUE(NearRel(b.GetX(i), a.GetX(0) + i * step, 1e-9)) << i;
        EXPECT_EQ(b.GetY(i), RoundHalfEven(a.GetY(i))) << i;
    }
}

TEST_F(TextFiles, AppendKeepsThePointsAlreadyThere) {
    Points a({{10, 5}, {11, 9}});
    SaveToTX5(a, Path("p.tx5"));
    Points b({{1, 1}});
    // The third argument turns off the clearing that the loader does by default.
    LoadFromTX5(b, Path("p.tx5"), true);
    EXPECT_EQ(b.XVector(), (std::vector<double>{1, 10, 11}));
}

TEST_F(TextFiles, BadInputStopsWithTheMessageAndKeepsThePointsRead) {
    std::string huge(3'000'000, '7');  // a number far beyond double
    struct Case {
        const char* name;
        std::string bytes;
        // A point counts only once both its numbers are read: "3 abc" and "3,5 4" leave just the
        // point at 1. In trunc.tx5 five points are announced but two counts follow, so 10 and 10.5
        // stay.
        std::vector<double> xs;  // points kept
        const char* caption;
    } cases[] = {
        {"word.tf1", "head\r\n1 2\r\n3 abc\r\n5 6\r\n", {1}, "head"},
        {"comma.tf1", "head\r\n1 2\r\n3,5 4\r\n", {1}, "head"},
        {"huge.tf1", "head\r\n1 2\r\n3 4\r\n" + huge + " 1\r\n", {1, 3}, "head"},
        {"trunc.tx5",
         "Export\r\n1\r\n5\r\n 10.0000\r\n  0.5000\r\nExport\r\n       5\r\n       7",
         {10, 10.5},
         "Export"},
        {"badn.tx5",
         "Export\r\n1\r\n3.5\r\n 10.0000\r\n  0.5000\r\nExport\r\n       5",
         {},
         "Export"},
        {"empty.tx5", "", {}, ""},
        {"trunc.frm", "cap\r\n   20.000000 4     0.500000\r\n     1     2", {20, 20.5}, "cap"},
        {"empty.frm", "", {}, ""},
        {"word.frm", "cap\r\n   20.000000 4     0.500000\r\n     1   1.5e   3", {20}, "cap"},
    };
    for (const Case& c : cases) {
        std::string path = Write(c.name, c.bytes);
        // This point must be gone even when the load fails at once, as with the empty files:
        // clearing comes before parsing.
        Points a({{-1, -1}});
        const std::string ext = fs::path(path).extension().string();
        try {
            if (ext == ".tf1")
                LoadFromTF1(a, path);
            else if (ext == ".tx5")
                LoadFromTX5(a, path);
            else
                LoadFromFRM(a, path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InOutError& e) {
            // The message of the free format, with the file and the line where it stopped.
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Invalid numeric input: файл \"" + path + "\", строка ", 0),
                      0u)
                << e.what();
        }
        EXPECT_EQ(a.XVector(), c.xs) << c.name;
        EXPECT_EQ(a.Caption(), c.caption) << c.name;
    }
}

TEST_F(TextFiles, EmptyTextFilesReadNothingWithoutError) {
    // Each array starts with a point, so a total of zero shows that all three loaders clear.
    // Unlike .tx5 and .frm, these formats accept a file with no header at all.
    Points a({{1, 1}}), b({{1, 1}}), c({{1, 1}});
    LoadFromTXT(a, Write("e.txt", ""));
    LoadFromTF1(b, Write("e.tf1", ""));
    LoadFromDRN(c, Write("e.drn", ""));
    EXPECT_EQ(a.Count() + b.Count() + c.Count(), 0);
}

TEST_F(TextFiles, MissingFileRaisesAnErrorNamingIt) {
    Points a({{1, 1}});
    try {
        LoadFromTX5(a, Path("absent.tx5"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("absent.tx5"), std::string::npos);
    }
    // A file that cannot be opened leaves the array as it was, in contrast to a file that opens
    // but holds bad data.
    EXPECT_EQ(a.Count(), 1);
}

// ---- .drn ---------------------------------------------------------------------------------

TEST(DrnReader, CompleteFileScalesPositionsAndCounts) {
    TKV_GetXYBuffer a;
    LoadFromDRN(a, kData + "complete.drn");
    ASSERT_EQ(a.Count(), 4);
    std::vector<double> counts = {100, 250, 400, 150};
    for (int k = 0; k < 4; ++k) {
        // Positions run 12.50, 12.52, 12.54, 12.56, and each count is divided by 10, so 250
        // becomes 25.
        EXPECT_TRUE(NearRel(a.GetX(k), 12.5 + k * 2.0 / 100, 1e-12)) << k;
        EXPECT_TRUE(NearRel(a.GetY(k), counts[k] / 10.0, 1e-12)) << k;
    }
}

TEST(DrnReader, FileEndingEarlyKeepsIndexesAndCounts) {
    TKV_GetXYBuffer a;
    LoadFromDRN(a, kData + "early_end.drn");
    // Without the scaling, X is the plain index of the point and Y the count as read.
    EXPECT_EQ(a.XVector(), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(a.YVector(), (std::vector<double>{7, 8, 9}));
}

TEST(DrnReader, ValueLineWithoutBlankIsAConversionError) {
    TKV_GetXYBuffer a;
    try {
        LoadFromDRN(a, kData + "no_blank.drn");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
    // The points read before the bad line stay, still as indexes and unscaled counts.
    EXPECT_EQ(a.XVector(), (std::vector<double>{0, 1}));
    EXPECT_EQ(a.YVector(), (std::vector<double>{11, 12}));
}

TEST_F(TextFiles, DrnStartPositionAndBadHeader) {
    // The start position is read with a point or a comma; a header without a number stops.
    TKV_GetXYBuffer a;
    // The closing line supplies the scaling: the single count 3 over the exposure 4 gives 0.75.
    // With one point the step has no effect, so X is the start position itself.
    LoadFromDRN(a, Write("c.drn", "Pos:  7,25\r\nSTART\r\n3 x\r\n\r\nStep - 50 T Texp - 4\r\n"));
    ASSERT_EQ(a.Count(), 1);
    EXPECT_DOUBLE_EQ(a.GetX(0), 7.25);
    EXPECT_DOUBLE_EQ(a.GetY(0), 0.75);
    EXPECT_THROW(LoadFromDRN(a, Write("bad.drn", "no position here\r\nSTART\r\n")), ConvertError);
    // Exposure 0 cannot scale the counts.
    EXPECT_THROW(
        LoadFromDRN(a, Write("z.drn", "P: 1\r\nSTART\r\n3 x\r\n\r\nStep - 50 T Texp - 0\r\n")),
        Error);
}
