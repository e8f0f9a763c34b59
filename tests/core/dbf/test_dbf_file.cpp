// DBF table files: what an open reports for bad files and paths (the store stays closed), the
// one code-page rule of reading and writing, and the locks that keep a table held by one
// window from being opened by another.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/TextCodec.h"
#include "core/crystallography/DbfTable.h"
#include "core/dbf/DbfFile.h"
#include "support_error.h"
#include "support_scratch.h"

namespace {

struct Field {
    const char* name;
    char type;
    int width, decimals;
};

// A dBase III table: header, field descriptors, records (a leading '*' marks a deleted one).
std::string Table(const std::vector<Field>& fields, const std::vector<std::string>& records,
                  long long claimedRecords = -1, int claimedRecordLength = -1) {
    int recordLength = 1;
    for (const Field& f : fields) recordLength += f.width;
    if (claimedRecordLength >= 0) recordLength = claimedRecordLength;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    const uint32_t n = uint32_t(claimedRecords >= 0 ? claimedRecords : (long long)records.size());
    std::string h(32, '\0');
    h[0] = 3;
    h[1] = 124, h[2] = 12, h[3] = 18;
    for (int k = 0; k < 4; ++k) h[4 + k] = char((n >> (8 * k)) & 0xFF);
    h[8] = char(headerLength & 0xFF), h[9] = char(headerLength >> 8);
    h[10] = char(recordLength & 0xFF), h[11] = char(recordLength >> 8);
    h[29] = char(0xC9);  // Windows-1251
    for (const Field& f : fields) {
        std::string d(32, '\0');
        std::string name(f.name);
        d.replace(0, name.size(), name);
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        h += d;
    }
    h += '\r';
    for (const std::string& r : records) h += r;
    return h + '\x1a';
}

const std::vector<Field> kFields = {
    {"SYMBOL", 'C', 4, 0}, {"Z", 'N', 3, 0}, {"ENERGY", 'N', 10, 4}};

// The message of an open (empty when it worked).
std::string OpenMessage(rp::TDbfFile& t, const std::string& path, bool exclusive = true) {
    t.FileName = path;
    t.Exclusive = exclusive;
    t.WaitBusy = 0;
    const std::string m = ErrorText([&] { t.Open(); });
    return m == kNoError ? std::string() : m;
}

}  // namespace

TEST(DbfFile, FilesThatDoNotOpenLeaveTheStoreClosed) {
    const std::string good = Table(kFields, {"   Cu 29    8.0478", "   Fe 26    6.4038"});
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "не является таблицей DBF"},
        {"a few bytes", "\x03\x7c", "не является таблицей DBF"},
        {"garbage", std::string(300, '\xA5'), ""},
        {"truncated in the records", good.substr(0, good.size() - 12), "повреждена"},
        {"truncated in the fields", good.substr(0, 70), ""},
        {"count far beyond the file", Table(kFields, {"   Cu 29    8.0478"}, 2000000000),
         "повреждена"},
        {"negative count", Table(kFields, {"   Cu 29    8.0478"}, 0xFFFFFFFFLL), ""},
        {"records of no length", Table(kFields, {}, 5, 0), ""},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("bad.dbf", c.bytes);
        rp::TDbfFile t;
        const std::string msg = OpenMessage(t, path);
        EXPECT_NE(msg, "") << "the table opened";
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        EXPECT_NE(msg.find(path), std::string::npos) << msg;
        EXPECT_FALSE(t.Active());
        EXPECT_EQ(t.RecordCount(), 0);
        EXPECT_EQ(t.FieldCount(), 0);
    }
}

// Each path is named with what it is: a folder or a FIFO is not reported as a missing table.
TEST(DbfFile, PathsThatDoNotOpenAreNamed) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("folder.dbf"));
    std::filesystem::create_symlink(dir.File("loop.dbf"), dir.File("loop.dbf"));
    ASSERT_EQ(::mkfifo(dir.File("pipe.dbf").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* cause;
    } cases[] = {
        {dir.File("folder.dbf"), "это папка"},
        {dir.File("pipe.dbf"), "именованный канал"},
        {dir.File("loop.dbf"), "Не удалось открыть"},
        {dir.File("none.dbf"), "не найден"},
        {std::string(), "Не задано имя"},
    };
    for (const auto& c : cases) {
        rp::TDbfFile t;
        const std::string msg = OpenMessage(t, c.path);
        EXPECT_NE(msg.find(c.path), std::string::npos) << c.path << ": " << msg;
        EXPECT_NE(msg.find(c.cause), std::string::npos) << c.path << ": " << msg;
        EXPECT_EQ(msg.find("не найден") != std::string::npos, c.path == dir.File("none.dbf"))
            << msg;
        EXPECT_FALSE(t.Active());
    }
}

// Text that is neither Windows-1251 of the table nor UTF-8 is decoded (never dropped);
// numbers that do not read show as they are stored; a 10 MB table of wide records reads.
TEST(DbfFile, OddTablesReadEveryValue) {
    ScratchDir dir;
    const std::string bytes =
        Table(kFields, {std::string(" \xC0\xFF   29  8,04780", 18),
                        std::string("*\0\0\0\0 26garbage!!", 18), " Mo-  42        x"});
    rp::TDbfFile t;
    ASSERT_EQ(OpenMessage(t, dir.Write("odd.dbf", bytes)), "");
    rp::TDbfCursor cur;
    cur.SetStore(&t);
    EXPECT_EQ(cur.RecordCount(), 3);
    EXPECT_EQ(cur.CellText(0, 0), "Ая");
    EXPECT_TRUE(cur.IsDeleted(1));
    for (int r = 0; r < cur.RowCount(); ++r)
        for (int f = 0; f < cur.FieldCount(); ++f)
            EXPECT_TRUE(rp::IsValidUtf8(cur.DisplayText(r, f))) << r << " " << f;
    cur.SetStore(nullptr);
    t.Close();

    const std::vector<Field> one = {{"TEXT", 'C', 254, 0}};
    std::vector<std::string> recs(41000, " " + std::string(254, 'w'));
    rp::TDbfFile big;
    ASSERT_EQ(OpenMessage(big, dir.Write("big.dbf", Table(one, recs))), "");
    EXPECT_EQ(big.RecordCount(), 41000);
    EXPECT_EQ(big.Value(40999, 0), std::string(254, 'w'));
}

// Reading: UTF-8 when the bytes are valid UTF-8, else Windows-1251, whatever the table
// declares. Writing: in the declared code page (a .cpg file saying UTF-8, else Windows-1251).
TEST(DbfFile, OneCodePageRule) {
    const std::string cp1251 = rp::Utf8ToCp1251("Жж");
    const std::string utf8 = "Жж";
    const struct {
        const char* what;
        const char* cpg;  // contents of the .cpg file, null for none
        std::string stored;
        rp::TDbfCodePage declared;
        std::string written;  // "Жж" as the file stores it
    } cases[] = {
        {"Windows-1251 table, its own bytes", nullptr, cp1251, rp::TDbfCodePage::Cp1251, cp1251},
        {"Windows-1251 table, UTF-8 bytes", nullptr, utf8, rp::TDbfCodePage::Cp1251, cp1251},
        {"UTF-8 table, its own bytes", "UTF-8", utf8, rp::TDbfCodePage::Utf8, utf8},
        {"UTF-8 table, Windows-1251 bytes", "UTF-8", cp1251, rp::TDbfCodePage::Utf8, utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string record = " " + c.stored;
        record += std::string(5 - record.size(), ' ') + " 29    8.0478";
        const std::string path = dir.Write("t.dbf", Table(kFields, {record}));
        if (c.cpg) dir.Write("t.cpg", c.cpg);
        {
            rp::TDbfFile t;
            ASSERT_EQ(OpenMessage(t, path), "");
            EXPECT_EQ(t.CodePage(), c.declared);
            EXPECT_EQ(t.Value(0, 0), "Жж");
            t.WriteRecord(1, {"Жж", "30", "1.0000"});
            EXPECT_EQ(t.Value(1, 0), "Жж");
        }
        const std::string file = ReadBytes(path);
        const size_t second = 32 + 32 * kFields.size() + 1 + 18 + 1;
        EXPECT_EQ(file.substr(second, c.written.size()), c.written);
    }
}

TEST(DbfFile, AnExclusiveHolderKeepsOthersOut) {
    ScratchDir dir;
    const std::string path = dir.Write("t.dbf", Table(kFields, {"   Cu 29    8.0478"}));
    rp::TDbfFile window;
    ASSERT_EQ(OpenMessage(window, path), "");
    for (bool exclusive : {true, false}) {
        rp::TDbfFile other;
        other.ReadWrite = exclusive;
        EXPECT_NE(OpenMessage(other, path, exclusive).find("занят"), std::string::npos);
        EXPECT_FALSE(other.Active());
    }
    window.Close();

    // Readers share the table; a writer waits for them.
    rp::TDbfFile reader1, reader2, writer;
    reader1.ReadWrite = reader2.ReadWrite = false;
    EXPECT_EQ(OpenMessage(reader1, path, false), "");
    EXPECT_EQ(OpenMessage(reader2, path, false), "");
    EXPECT_EQ(reader2.Value(0, 0), "Cu");
    EXPECT_NE(OpenMessage(writer, path).find("занят"), std::string::npos);
}
