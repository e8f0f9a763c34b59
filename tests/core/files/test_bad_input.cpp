// Every profile reader and writer against bad input: what the user is told, and what the
// array (or the file on disk) holds afterwards.
//
// Readers start from an array holding one point (1, 2) with the caption "Массив данных".
// A file that cannot be opened leaves it exactly so. A file that opens but holds bad text
// stops the reader with the message; the array was cleared and keeps the points read before
// the error (and the caption from line 1, where the format has one) — except the column-text
// reader of .txt, which reads the whole file first and leaves the array as it was.
//
// These are the readers and writers themselves; the format table's checks on top of them
// (signatures, counts, no points) are tested with the table (tests/core/formats).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/files/TextFormats.h"
#include "core/files/Tf4Table.h"
#include "core/files/max2data.h"
#include "support_error.h"
#include "support_scratch.h"

using namespace rp;
namespace fs = std::filesystem;

namespace {

constexpr const char* kInvalid = "Invalid numeric input";
constexpr const char* kNotFloat = "is not a valid floating point value";
constexpr const char* kKept = "\x01kept";  // the caption is still "Массив данных"
constexpr const char* kAny = "\x01any";    // the caption is not checked
constexpr int kUnchanged = -1;             // the array still holds only (1, 2)

class BadInput : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return dir_.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return dir_.Write(name, bytes);
    }
    static std::string Read(const std::string& path) { return ReadBytes(path); }
    ScratchDir dir_;
};

struct Start : TKV_GetXYBuffer {
    Start() : TKV_GetXYBuffer("Массив данных") { AddXY(1, 2); }
};

// The reader of each extension.
void Load(TKV_GetXY& a, const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".tf1") return LoadFromTF1(a, path);
    if (ext == ".txt") return LoadFromTXT(a, path);
    if (ext == ".tx5") return LoadFromTX5(a, path);
    if (ext == ".frm") return LoadFromFRM(a, path);
    if (ext == ".drn") return LoadFromDRN(a, path);
    if (ext == ".da3") return LoadFromDA3(a, path);
    LoadBinaryProfile(a, path);  // .da1, .da2, .s2d
}

// The writer of each extension (text format 1 for any other).
void Save(const TKV_GetXY& a, const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    using Writer = void (*)(const TKV_GetXY&, const std::string&);
    const std::pair<const char*, Writer> writers[] = {
        {".txt", SaveToTXT}, {".dat", SaveToDAT}, {".tf2", SaveToTF2}, {".tf3", SaveToTF3},
        {".tx5", SaveToTX5}, {".frm", SaveToFRM}, {".da1", SaveToDA1}, {".da2", SaveToDA2},
        {".da3", SaveToDA3}, {".s2d", SaveToS2D}};
    for (const auto& [e, w] : writers)
        if (ext == e) return w(a, path);
    SaveToTF1(a, path);
}

// The message of a load (empty when it succeeded); anything but rp::Error fails the test.
std::string LoadMessage(TKV_GetXY& a, const std::string& path) {
    const std::string m = ErrorText([&] { Load(a, path); });
    return m == kNoError ? std::string() : m;
}

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

struct ThreePoints : TKV_GetXYBuffer {
    ThreePoints() : TKV_GetXYBuffer("Профиль") {
        AddXY(10, 5);
        AddXY(10.5, 7);
        AddXY(11, 9);
    }
};

// A 32-byte DA header holding the record count `size`, then `records` of the .da3 kind.
std::string Da3File(unsigned size, std::vector<std::array<int32_t, 4>> records) {
    std::string s = SaveToDA3Image(TKV_GetXYBuffer()).substr(0, 32);
    s[4] = static_cast<char>(size & 0xFF);
    s[5] = static_cast<char>(size >> 8);
    for (const auto& r : records)
        for (int32_t v : r)
            for (int k = 0; k < 4; ++k)
                s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    return s;
}

struct ReadCase {
    const char* what;
    const char* name;  // the file (its extension picks the reader)
    std::string bytes;
    const char* message;  // a part of the message, or none when the load succeeds
    int count;            // points afterwards, or kUnchanged
    const char* caption;  // the caption afterwards, or kKept / kAny
};

void Check(const ReadCase& c, TKV_GetXY& a, const std::string& msg) {
    SCOPED_TRACE(std::string(c.what) + " (" + c.name + ")");
    if (c.message) {
        EXPECT_NE(msg.find(c.message), std::string::npos) << "message: " << msg;
    } else {
        EXPECT_EQ(msg, "");
    }
    if (c.count == kUnchanged) {
        ASSERT_EQ(a.Count(), 1);
        EXPECT_EQ(a.GetX(0), 1);
        EXPECT_EQ(a.GetY(0), 2);
    } else {
        EXPECT_EQ(a.Count(), c.count);
    }
    if (c.caption == kKept) {
        EXPECT_EQ(a.Caption(), "Массив данных");
    } else if (c.caption != kAny) {
        EXPECT_EQ(a.Caption(), c.caption);
    }
}

}  // namespace

TEST_F(BadInput, TextAndBinaryReaders) {
    const std::string tenMB(10u << 20, '7');
    const std::string junk = Bytes({0x01, 0xFF, 0x00, 0x9C, '\r', '\n', 0x80, 'z', 'z', 0x07, ' ',
                                    '1', '2', '\r', '\n', 0xC0, 0xC1});
    const std::string cutDa3 = SaveToDA3Image(ThreePoints()).substr(0, 32 + 16 + 6);
    std::string junkDa3 = junk + junk + junk;
    junkDa3[4] = 2;  // the record count field says 2
    junkDa3[5] = 0;
    std::string pairs;
    for (int i = 0; pairs.size() < (10u << 20); ++i) pairs += "1 2 ";

    const std::vector<ReadCase> cases = {
        // Empty files: the text formats without a count read nothing; those that need one
        // report; the binary kinds read a record count of 0.
        {"empty", "e.tf1", "", nullptr, 0, ""},
        {"empty", "e.txt", "", nullptr, 0, "e"},
        {"empty", "e.tx5", "", kInvalid, 0, ""},
        {"empty", "e.frm", "", kInvalid, 0, ""},
        {"empty", "e.drn", "", nullptr, 0, kKept},
        {"empty", "e.da3", "", nullptr, 0, kKept},
        {"empty", "e.da2", "", nullptr, 0, kKept},
        {"empty", "e.da1", "", nullptr, 0, kKept},
        {"empty", "e.s2d", "", nullptr, 0, kKept},

        // Truncated: free format reads a missing last number as 0; formats that state their
        // count report the missing values; a cut .drn keeps indexes and raw counts; a cut
        // binary file reads its missing bytes as zeros.
        {"truncated", "t.tf1", "Профиль\r\n10 1\r\n10.5 2\r\n11", nullptr, 3, "Профиль"},
        {"truncated", "t.tx5", "Export\r\n1\r\n3\r\n10.0000\r\n0.5000\r\nExport\r\n5\r\n7",
         kInvalid, 2, "Export"},
        {"truncated", "t.frm", "Профиль\r\n10 5 0.5\r\n 1 2 3", kInvalid, 3, "Профиль"},
        {"truncated", "t.drn", "Angle: 12.5\r\nSTART\r\n100 c\r\n250 c\r\n", nullptr, 2, kKept},
        {"truncated", "t.da3", cutDa3, nullptr, 3, kKept},
        {"truncated", "t.s2d", cutDa3.substr(0, 20), nullptr, 3, kKept},

        // Garbage bytes.
        {"garbage", "g.tf1", junk, kInvalid, 0, kAny},
        {"garbage", "g.txt", junk, nullptr, 0, kAny},  // lines of words only: no data
        {"garbage", "g.tx5", junk, kInvalid, 0, kAny},
        {"garbage", "g.frm", junk, kInvalid, 0, kAny},
        {"garbage", "g.drn", junk, kNotFloat, 0, kKept},
        {"garbage", "g.da3", junkDa3, nullptr, 2, kKept},
        {"garbage", "g.s2d", junkDa3, nullptr, 2, kKept},

        // A count far beyond what the file holds: the values there are read, then the missing
        // ones reported; a binary header's count is the number of records read, missing
        // bytes reading as zeros (the formats carry no other length).
        {"count beyond the file", "c.tx5",
         "Export\r\n1\r\n1000000\r\n10\r\n0.5\r\nExport\r\n1\r\n2\r\n3", kInvalid, 3, "Export"},
        {"count beyond the file", "c.frm", "Профиль\r\n10 1000000 0.5\r\n 1 2 3", kInvalid, 3,
         "Профиль"},
        {"count beyond 64 bits", "h.tx5", "Export\r\n1\r\n99999999999999999999\r\n10\r\n0.5\r\n",
         kInvalid, 0, "Export"},
        {"negative count", "n.frm", "Профиль\r\n10 -5 0.5\r\n 1 2 3", nullptr, 0, "Профиль"},
        {"count beyond the file", "c.da3", Da3File(65535, {{25000, 4000, 10, 1}}), nullptr, 65535,
         kKept},
        {"count beyond the file", "c.da2", Da3File(65535, {{25000, 4000, 10, 1}}), nullptr, 65535,
         kKept},

        // NaN and infinity are no numbers of the files; overflow neither; underflow reads 0.
        {"nan", "nan.tf1", "c\r\n1 nan\r\n", kInvalid, 0, "c"},
        {"infinity", "inf.txt", "1 2\r\n3 inf\r\n", kInvalid, kUnchanged, kKept},
        {"Infinity", "inf.tx5", "Export\r\n1\r\n2\r\n10\r\n0.5\r\nExport\r\nInfinity\r\n1",
         kInvalid, 0, "Export"},
        {"NAN", "nan.frm", "c\r\n10 2 0.5\r\n NAN 1", kInvalid, 0, "c"},
        {"overflow", "big.tf1", "c\r\n1 1e999\r\n", kInvalid, 0, "c"},
        {"underflow", "tiny.tf1", "c\r\n1 1e-999\r\n", nullptr, 1, "c"},
        {"nan", "nan.drn", "Angle: nan\r\nSTART\r\n", kNotFloat, 0, kKept},

        // Lines of 10 MB.
        {"10 MB caption", "lc.tf1", tenMB + "\r\n1 2", nullptr, 1, tenMB.c_str()},
        {"10 MB number", "ln.tf1", "c\r\n" + tenMB + " 1", kInvalid, 0, "c"},
        {"10 MB line of pairs", "lp.tf1", "c\r\n" + pairs, nullptr,
         static_cast<int>(pairs.size() / 4), "c"},
        {"10 MB value line without a blank", "lv.drn", "A: 1\r\nSTART\r\n" + tenMB, kNotFloat, 0,
         kKept},
        {"10 MB position", "lx.tx5", "Export\r\n1\r\n2\r\n" + tenMB + "\r\n0.5\r\n", kInvalid, 0,
         "Export"},

        // Bytes that are not valid text: a caption that is not UTF-8 is read as Windows-1251;
        // control characters separate numbers like blanks (so the digits of UTF-16 text read
        // as numbers, its first line being the caption).
        {"not UTF-8", "cp.tf1",
         Bytes({0xFF, 0xFE, 0xC3, 0x28, ' ', 'c', '\r', '\n', '1', ' ', '2'}), nullptr, 1,
         "яюГ( c"},
        {"NUL bytes", "nul.tf1", std::string("c\r\n1\0 2\r\n", 9), nullptr, 1, "c"},
        {"UTF-16", "u16.txt",
         Bytes({0xFF, 0xFE, '1', 0, ' ', 0, '2', 0, '\r', 0, '\n', 0, '3', 0, ' ', 0, '4', 0}),
         nullptr, 1, kAny},
    };
    for (const ReadCase& c : cases) {
        Start a;
        const std::string path = Write(c.name, c.bytes);
        Check(c, a, LoadMessage(a, path));
    }

    // The values that were read.
    Start a;
    Load(a, Write("far.da3", Da3File(65535, {{25000, 4000, 10, 1}})));
    EXPECT_DOUBLE_EQ(a.GetX(a.Count() - 1), 25.0);  // the one record (sorted last)
    EXPECT_DOUBLE_EQ(a.GetY(a.Count() - 1), 40.0);
    EXPECT_EQ(a.GetX(0), 0);
    Load(a, Write("cut.tf1", "c\r\n10 1\r\n11"));
    EXPECT_EQ(a.GetY(1), 0);  // the missing last ordinate
}

TEST_F(BadInput, FilesThatCannotBeOpenedLeaveTheArrayAsItWas) {
    const char* exts[] = {".tf1", ".txt", ".tx5", ".frm", ".drn", ".da3", ".da2", ".da1", ".s2d"};
    for (const char* ext : exts) {
        const std::string folder = Path(std::string("folder") + ext);
        fs::create_directory(folder);
        const std::string loop = Path(std::string("loop") + ext);
        fs::create_symlink(loop, loop);  // opening it fails: too many levels of links
        const std::string missing = Path(std::string("missing") + ext);
        for (const std::string& path : {folder, loop, missing}) {
            Start a;
            const std::string msg = LoadMessage(a, path);
            SCOPED_TRACE(path);
            EXPECT_NE(msg.find("\"" + path + "\""), std::string::npos) << msg;
            ReadCase c{"unopenable", ext, "", "", kUnchanged, kKept};
            Check(c, a, msg);
        }
    }
    if (::geteuid() != 0) {  // file permissions do not stop the superuser
        for (const char* ext : exts) {
            const std::string path = Write(std::string("locked") + ext, "c\r\n1 2\r\n");
            fs::permissions(path, fs::perms::none);
            Start a;
            const std::string msg = LoadMessage(a, path);
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            ReadCase c{"unreadable", ext, "", "", kUnchanged, kKept};
            Check(c, a, msg);
        }
    }
}

TEST_F(BadInput, TableReader) {
    struct TableCase {
        const char* what;
        std::string bytes;
        const char* message;
        int rows;  // row count afterwards (row 0 stays: option 1)
    };
    const std::vector<TableCase> cases = {
        {"empty", "", nullptr, 1},
        {"title only", "Результаты", nullptr, 1},
        {"truncated row", "t\r\n 1 2 3\r\n 4 5", nullptr, 3},  // the missing cell reads 0
        {"garbage", Bytes({'t', '\r', '\n', ' ', '1', ' ', 0x80, 0xFF, '\r', '\n'}), kInvalid, 1},
        {"nan", "t\r\n 1 nan 3", kInvalid, 1},
        {"infinity", "t\r\n 1 2 3\r\n inf 2 3", kInvalid, 2},
        {"10 MB number", "t\r\n 1 " + std::string(10u << 20, '9') + " 3", kInvalid, 1},
        {"more rows than allowed", "t\r\n 1 2 3\r\n 4 5 6\r\n 7 8 9\r\n 1 1 1", nullptr, 3},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        TStringGrid grid(3, 5);
        grid.SetCell(0, 0, "№");
        std::string msg;
        try {
            LoadTableFile(grid, Write("t.tf4", c.bytes), toSkipRow0, 2, ',');
        } catch (const Error& e) {
            msg = e.what();
        }
        if (c.message) {
            EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        } else {
            EXPECT_EQ(msg, "");
        }
        EXPECT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(grid.Cell(0, 0), "№");  // the header row is never touched
    }
    TStringGrid grid(3, 5);
    LoadTableFile(grid, Write("t.tf4", "t\r\n 1 2 3\r\n 4 5"), toSkipRow0, 20, ',');
    EXPECT_EQ(grid.Cell(2, 2), "0,000000");

    // Files that cannot be opened change nothing.
    fs::create_directory(Path("folder.tf4"));
    for (const std::string& path : {Path("folder.tf4"), Path("missing.tf4")}) {
        TStringGrid g(3, 5);
        g.SetCell(1, 3, "x");
        EXPECT_THROW(LoadTableFile(g, path, toSkipRow0, 20, ','), Error);
        EXPECT_EQ(g.RowCount(), 5);
        EXPECT_EQ(g.Cell(1, 3), "x");
    }
}

// A save that fails says why, names the file, and leaves an existing file as it was.
TEST_F(BadInput, WritersThatFailKeepTheOldFile) {
    const char* exts[] = {".txt", ".dat", ".tf1", ".tf2", ".tf3", ".tx5",
                          ".frm", ".da1", ".da2", ".da3", ".s2d", ".xyz"};
    const ThreePoints good;
    for (const char* ext : exts) {
        SCOPED_TRACE(ext);
        // Into a folder of that name, and into a folder that does not exist.
        const std::string folder = Path(std::string("folder") + ext);
        fs::create_directory(folder);
        const std::string nowhere = Path(std::string("no/such/folder/f") + ext);
        for (const std::string& path : {folder, nowhere}) {
            try {
                Save(good, path);
                ADD_FAILURE() << "saved into " << path;
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_FALSE(fs::exists(nowhere));
    }

    // Arrays a writer cannot store: the FRM step needs two points; the binary fields hold
    // integers (no NaN, nothing beyond 32 bits); .da1 positions lie within 0 ... 65.535.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Refused {
        const char* ext;
        std::vector<std::pair<double, double>> points;
        const char* message;
    };
    const std::vector<Refused> refused = {
        {".frm", {{10, 1}}, "не менее двух точек"},
        {".frm", {}, "не менее двух точек"},
        {".da3", {{10, nan}}, "не помещается в поля записи"},
        {".da2", {{1e300, 1}}, "не помещается в поля записи"},
        {".s2d", {{10, 1e30}}, "не помещается в поля записи"},
        {".da1", {{70, 1}, {71, 2}}, "не помещаются в заголовок .da1"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::string(r.ext) + " " + r.message);
        TKV_GetXYBuffer a("Профиль");
        for (auto [x, y] : r.points) a.AddXY(x, y);
        const std::string path = Write(std::string("old") + r.ext, "old contents");
        try {
            Save(a, path);
            ADD_FAILURE() << "saved";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(Read(path), "old contents");
        for (const auto& entry : fs::directory_iterator(dir_.Path()))
            EXPECT_NE(entry.path().filename().string()[0], '.')
                << "temporary file left behind: " << entry.path();
    }

    // A folder that cannot be written (permissions do not stop the superuser).
    if (::geteuid() != 0) {
        const std::string locked = Path("locked");
        fs::create_directory(locked);
        const std::string path = locked + "/p.tf1";
        std::ofstream(path) << "old contents";
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(Save(good, path), Error);
        EXPECT_EQ(Read(path), "old contents");
    }
}

// Text writers write a value that is not a number as its name ("NAN", "INF"), as the
// program's text files always have; the readers then stop there with their message.
TEST_F(BadInput, NotANumberInTextFiles) {
    TKV_GetXYBuffer a("Профиль");
    a.AddXY(10, 1);
    a.AddXY(11, std::numeric_limits<double>::quiet_NaN());
    a.AddXY(12, std::numeric_limits<double>::infinity());
    const std::string path = Path("nan.tf1");
    Save(a, path);
    const std::string text = Read(path);
    EXPECT_NE(text.find("NAN"), std::string::npos);
    EXPECT_NE(text.find("INF"), std::string::npos);
    TKV_GetXYBuffer back;
    EXPECT_THROW(Load(back, path), InOutError);
    EXPECT_EQ(back.Count(), 1);  // the point before the first value that is not a number
}
