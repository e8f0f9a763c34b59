// The record set: kinds, layouts, moves, computed X and Y (checked against the file classes
// where both read the same numbers), in-place insertion and deletion, bookmarks, failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/common/Error.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/files/max2data.h"
#include "core/model/UKV_GetXY.h"
#include "support_error.h"
#include "support_tolerance.h"
#include "test_binary_support.h"

using namespace rp;
using binsupport::Bytes;

namespace {

// Reads the field buffer, not the file, so it gives the values of the record that was loaded last.
// A test has to move to a record before it can check what was written there.
long long Int(TKV_DRecordSet& rs, const char* field) {
    return rs.Data().FieldByName(field)->Value.AsInteger();
}
// The same buffer as a float, for fields that hold fractions: the computed X and Y, the WAVE of a
// .da1, and WAVE in a set opened with physical values.
double Num(TKV_DRecordSet& rs, const char* field) {
    return rs.Data().FieldByName(field)->Value.AsFloat();
}

// The whole file is read afresh while the record set still has it open, so comparisons with it
// also demand that a change has reached the disk when the call returns.
std::string DataBytes(const std::string& path) {
    return binsupport::ReadBytes(path);
}

}  // namespace

// The kind comes from the text after the last dot of the last path component, in either case:
// "a.b.da3" is fkDA3, while the dot in "dir.da3/noext" belongs to the directory and gives
// fkUnknown.
TEST(RecordSetKinds, TableNamesAndLayouts) {
    struct {
        const char* name;
        int kind;
        // A kind may be recognised and still have no record layout, as .s2e and .vp1 here; a set
        // on such a file does not open.
        bool layout;
    } cases[] = {{"a.s2d", fkS2D, true},        {"a.S2E", fkS2E, false},
                 {"dir.x/a.vp1", fkVP1, false}, {"a.Mp1", fkMP1, false},
                 {"a.s2l", fkS2L, false},       {"a.DA1", fkDA1, true},
                 {"a.da2", fkDA2, true},        {"a.s2s", fkS2S, false},
                 {"a.b.da3", fkDA3, true},      {"a.txt", fkUnknown, false},
                 {"noext", fkUnknown, false},   {"dir.da3/noext", fkUnknown, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FileKindOfName(c.name), c.kind) << c.name;
        EXPECT_EQ(FileKindHasLayout(c.kind), c.layout) << c.name;
        // The kind names are those the arrays show.
        EXPECT_EQ(FileKindModeName(c.kind), FileKindName(c.kind)) << c.name;
    }
    EXPECT_EQ(FileKindModeName(fkDA3), "DA3Mode");
    EXPECT_EQ(FileKindModeName(3), "Unknown");

    struct {
        const char* file;
        const char* fields;
        // Bytes of one stored record. Computed fields take no room: X and Y add nothing to the 16
        // bytes of a .da3 (four 32-bit numbers), and a .da1 record is INTENS alone, since its WAVE
        // is worked out from the header.
        int size;
    } layouts[] = {{"a.s2d", "WAVE INTENS POR1 POR2 TIME X Y", 16},
                   {"a.da1", "INTENS WAVE X Y", 4},
                   {"a.da2", "WAVE INTENS X Y", 8},
                   {"a.da3", "WAVE INTENS MULT TMP X Y", 16}};
    binsupport::ScratchDir dir;
    for (const auto& l : layouts) {
        TKV_DRecordSet rs;
        rs.Open(dir.File(l.file), 0);  // a file that does not exist yet
        ASSERT_TRUE(rs.Opened()) << l.file;
        std::string names;
        for (int i = 0; i < rs.Data().FieldCount(); ++i)
            names += (i ? " " : "") + rs.Data().FieldAt(i)->Name;
        EXPECT_EQ(names, l.fields);
        EXPECT_EQ(rs.Data().RecordSize(), l.size) << l.file;
        EXPECT_EQ(rs.Header().RecordSize(), 32) << l.file;
        EXPECT_EQ(rs.RecordCount(), 0);
    }
}

// Positions run from -1, before the first record, to RecordCount(), past the last one. Both ends
// are positions without a record of their own, so a loop over the set starts with Next() after
// Open() or First().
TEST(RecordSetMoves, OpenStandsBeforeTheFirstRecord) {
    TKV_DRecordSet rs;
    rs.Open(binsupport::Fixture("three.da3"), 0, true);
    ASSERT_TRUE(rs.Opened());
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.RecNo(), -1);
    EXPECT_TRUE(rs.Bof());
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(Int(rs, "WAVE"), 25000);  // record 0's values are loaded
    rs.Next();
    EXPECT_EQ(rs.RecNo(), 0);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(Int(rs, "WAVE"), 25000);
    rs.Next();
    EXPECT_EQ(Int(rs, "WAVE"), 25100);
    rs.Last();
    // Last() goes past the last record: with 3 records it gives 3, not 2, and Prior() is needed to
    // reach the last one.
    EXPECT_EQ(rs.RecNo(), 3);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(Int(rs, "WAVE"), 25100);  // nothing read past the end
    rs.Prior();
    EXPECT_EQ(rs.RecNo(), 2);
    EXPECT_EQ(Int(rs, "MULT"), 1000);
    rs.First();
    EXPECT_EQ(rs.RecNo(), -1);
    EXPECT_EQ(Int(rs, "WAVE"), 25000);

    // Reading another record leaves the position and the fields alone.
    std::vector<TVariant> values;
    // The vector holds the fields in layout order and then one more value, the record index. That
    // is why back() is 2 and not record 2's Y, which is 5000.
    ASSERT_TRUE(rs.ReadValues(2, values));
    EXPECT_EQ(values[0].AsInteger(), 25200);
    EXPECT_EQ(values.back().AsInteger(), 2);
    EXPECT_EQ(rs.RecNo(), -1);
    EXPECT_EQ(Int(rs, "WAVE"), 25000);
    // An index equal to the record count is reported by the result, not by an exception.
    EXPECT_FALSE(rs.ReadValues(3, values));

    // Bookmarks hold the values and the record index.
    rs.GoTo(2);
    TBookmark b = rs.GetBookmark();
    int index = -1;
    ASSERT_TRUE(TKV_DRecordSet::BookmarkIndex(b, index));
    EXPECT_EQ(index, 2);
    rs.GoTo(0);
    rs.GoToBookmark(b);
    EXPECT_EQ(rs.RecNo(), 2);
    EXPECT_EQ(Int(rs, "WAVE"), 25200);
    // An empty bookmark carries no index to go to, so it is an error and not a move to record 0.
    EXPECT_THROW(rs.GoToBookmark(TBookmark{}), Error);
}

// Where the record set and the file classes read the same numbers, both are checked against
// one table.
TEST(RecordSetValues, Da3AgreesWithTheFileClasses) {
    // X is WAVE / 1000 and Y is INTENS * MULT / 1000. Record 2 has MULT 1000, so its Y of 5000
    // equals its INTENS; record 1 turns INTENS 4500 into 45.
    const double x[] = {25.0, 25.1, 25.2}, y[] = {40.0, 45.0, 5000.0};
    TKV_DRecordSet rs;
    rs.Open(binsupport::Fixture("three.da3"), 0, true);
    TFile_DA3 f;
    f.OpenFile(binsupport::Fixture("three.da3"), TOpenMode::ReadOnly);
    for (int i = 0; i < 3; ++i) {
        rs.GoTo(i);
        f.ReadRecord(i);
        EXPECT_TRUE(NearRel(Num(rs, "X"), x[i], 1e-12)) << i;
        EXPECT_TRUE(NearRel(Num(rs, "Y"), y[i], 1e-12)) << i;
        EXPECT_TRUE(NearRel(f.GetWave(), x[i], 1e-12)) << i;
        EXPECT_TRUE(NearRel(f.GetIntNormal(), y[i], 1e-12)) << i;
    }
    TKV_GetXYBuffer viaClass, viaSet;
    LoadFromDA3(viaClass, binsupport::Fixture("three.da3"));
    LoadBinaryProfile(viaSet, binsupport::Fixture("three.da3"));
    // The class's result is tied to fixed numbers first. Comparing the two loaders with each other
    // alone would pass if both were wrong in the same way.
    EXPECT_TRUE(VectorsNear(viaClass.XVector(), {25.0, 25.1, 25.2}, 1e-12));
    EXPECT_TRUE(VectorsNear(viaSet.XVector(), viaClass.XVector(), 1e-12));
    EXPECT_TRUE(VectorsNear(viaSet.YVector(), viaClass.YVector(), 1e-12));
}

// The record set and the file classes read .da1 and .s2d by the same rules.
TEST(RecordSetValues, Da1AndS2dInBothReaders) {
    TKV_DRecordSet rs;
    rs.Open(binsupport::Fixture("range.da1"), 0, true);  // WMIN 20000, WMAX 30000, Size 10
    // The range is divided by Size, not by Size - 1, so WMAX is one step past the last point:
    // index 9 would stand at 29, not at 30.
    rs.GoTo(4);
    EXPECT_TRUE(NearRel(Num(rs, "X"), 24.0, 1e-12));  // (20000 + 10000 * 4 / 10) * 0.001
    EXPECT_TRUE(NearRel(Num(rs, "WAVE"), 24.0, 1e-12));
    EXPECT_EQ(Int(rs, "INTENS"), 104);
    EXPECT_DOUBLE_EQ(Num(rs, "Y"), 104);
    TFile_DA1 f1;
    f1.OpenFile(binsupport::Fixture("range.da1"), TOpenMode::ReadOnly);
    f1.ReadRecord(4);
    EXPECT_TRUE(NearRel(f1.GetWave(), 24.0, 1e-12));
    EXPECT_DOUBLE_EQ(f1.GetInt(), 104);  // header TIME 1000 ms

    // The same object is opened on another file of another kind, so the fields and the header of
    // the .da1 must give way to those of the .s2d.
    rs.Open(binsupport::Fixture("point.s2d"), 0, true);
    rs.GoTo(0);  // INTENS 500, TIME 1000: counts per second
    EXPECT_TRUE(NearRel(Num(rs, "X"), 25.0, 1e-12));
    // Y is INTENS * 1000 / TIME with TIME in milliseconds. A TIME of 0 has to be treated apart, or
    // the next record would divide by zero.
    EXPECT_DOUBLE_EQ(Num(rs, "Y"), 500);
    rs.GoTo(1);  // TIME 0: the counts as they are
    EXPECT_DOUBLE_EQ(Num(rs, "Y"), 500);
    TFile_S2D fs;
    fs.OpenFile(binsupport::Fixture("point.s2d"), TOpenMode::ReadOnly);
    fs.ReadRecord(0);
    EXPECT_DOUBLE_EQ(fs.GetInt(), 500);  // 500 counts in 1 s
    fs.ReadRecord(1);
    EXPECT_DOUBLE_EQ(fs.GetInt(), 500);  // no exposure: the counts as they are
}

// A .da1 stores no position per point, only the range. The points end at 29.98; were 29980 saved
// as WMAX, index 499 would come back as about 29.96. The range must end one step further, at
// 30000, for the half-unit tolerance of 0.0005 to hold.
TEST(RecordSetValues, Da1SaveKeepsPositionsForTheRecordSet) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("p.da1");
    TKV_GetXYBuffer xy;
    for (int i = 0; i < 500; ++i) xy.AddXY(20.0 + 0.02 * i, 100 + i);
    SaveToDA1(xy, path);
    TKV_GetXYBuffer back;
    LoadBinaryProfile(back, path);
    ASSERT_EQ(back.Count(), 500);
    for (int i = 0; i < 500; ++i) {
        EXPECT_NEAR(back.GetX(i), xy.GetX(i), 0.0005) << i;
        EXPECT_EQ(back.GetY(i), xy.GetY(i)) << i;
    }
}

// The .da2 save stores the position first; the record set reads it there.
TEST(RecordSetValues, Da2ColumnOrder) {
    // Positions and counts differ widely, so swapped columns would show at once. This kind has no
    // multiplier: Y is INTENS as stored.
    binsupport::ScratchDir dir;
    std::string path = dir.File("s.da2");
    SaveToDA2(TKV_GetXYBuffer({25.0, 25.5}, {400, 410}), path);
    TKV_DRecordSet rs;
    rs.Open(path, 0);
    rs.GoTo(1);
    EXPECT_EQ(Int(rs, "WAVE"), 25500);
    EXPECT_EQ(Int(rs, "INTENS"), 410);
    EXPECT_DOUBLE_EQ(Num(rs, "X"), 25.5);
    EXPECT_DOUBLE_EQ(Num(rs, "Y"), 410);
    TFile_DA2 f;
    f.OpenFile(path, TOpenMode::ReadOnly);
    f.ReadRecord(1);
    EXPECT_DOUBLE_EQ(f.GetWave(), 25.5);
    EXPECT_DOUBLE_EQ(f.GetInt(), 410);
}

TEST(RecordSetEdit, InsertIntoAnEmptyNewSetWritesTheDefaults) {
    binsupport::ScratchDir dir;
    struct {
        const char* name;
        // The complete file after one insertion: a header with count 1, then one record of
        // defaults. They are not all zero: MULT and TMP start at 1 in a .da3, POR2 and TIME at
        // 1000 in a .s2d.
        std::string expected;
    } cases[] = {
        {"new.da3", Bytes().DaHeader(1, 0, 0, 0, 512, 10).I32(0).I32(0).I32(1).I32(1).Str()},
        {"new.da1", Bytes().DaHeader(1, 0, 0, 0, 512, 10).I32(0).Str()},
        {"new.s2d", Bytes().S2DHeader(1, 512, 35).I32(0).I32(0).U16(0).U16(1000).I32(1000).Str()},
    };
    for (const auto& c : cases) {
        std::string path = dir.File(c.name);
        TKV_DRecordSet rs;
        rs.Open(path, 0);
        ASSERT_TRUE(rs.Opened());
        // Opening a missing file succeeds without touching the disk; it is the first insertion
        // that creates the file.
        EXPECT_FALSE(rs.FileOpen());
        EXPECT_FALSE(std::filesystem::exists(path));
        rs.InsertRecord();
        EXPECT_EQ(DataBytes(path), c.expected) << c.name;
        EXPECT_EQ(rs.RecordCount(), 1);
    }

    // A new file's name that is a planted link leading nowhere: nothing is created there.
    const std::string link = dir.File("planted.da3");
    // exists() follows links and so says false for this one, as for a free name, but an ordinary
    // create through it would make the target. The insertion has to fail instead and name the
    // link.
    std::filesystem::create_symlink(dir.File("elsewhere.da3"), link);
    TKV_DRecordSet rs;
    rs.Open(link, 0);
    const std::string msg = ErrorText([&] { rs.InsertRecord(); });
    EXPECT_NE(msg.find(link), std::string::npos) << msg;
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.da3")));
}

TEST(RecordSetEdit, InsertPostAndDeleteInPlace) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    const std::string original = DataBytes(path);
    TKV_DRecordSet rs;
    rs.Open(path, 0);
    ASSERT_TRUE(rs.CanModify());
    // The insertion goes in at the current position: records 1 and 2 move up to 2 and 3, and the
    // set stays on index 1, now the new record.
    rs.GoTo(1);
    rs.InsertRecord();
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.RecNo(), 1);
    EXPECT_EQ(Int(rs, "WAVE"), 25100);  // the gap keeps the current record's values
    std::vector<long long> waves;
    std::vector<TVariant> v;
    for (int i = 0; i < 4; ++i) {
        rs.ReadValues(i, v);
        waves.push_back(v[0].AsInteger());
    }
    EXPECT_EQ(waves, (std::vector<long long>{25000, 25100, 25100, 25200}));
    rs.Data().FieldByName("WAVE")->Value = TVariant(25050.5);  // halves to even
    rs.Data().FieldByName("X")->Value = TVariant(99.0);        // computed: never written
    rs.Post();
    // Moving to the record loads it from the file again, so the checks see the rounded 25050 and
    // an X computed from it, not the 99 put into the field.
    rs.GoTo(1);
    EXPECT_EQ(Int(rs, "WAVE"), 25050);
    EXPECT_DOUBLE_EQ(Num(rs, "X"), 25.05);
    EXPECT_EQ(binsupport::U16At(DataBytes(path), 4), 4u);

    // The later records move down by one and the count drops, but the last slot's bytes remain,
    // hence 16 bytes more than at the start. The bytes before them equal the original because the
    // deleted record was the inserted one.
    rs.DeleteRecord();
    EXPECT_EQ(rs.RecordCount(), 3);
    std::string after = DataBytes(path);
    EXPECT_EQ(after.size(), original.size() + 16);  // the file is not shortened
    EXPECT_EQ(after.substr(0, original.size()), original);

    // Before the first record an insertion copies record 0.
    rs.First();
    rs.InsertRecord();
    rs.ReadValues(0, v);
    EXPECT_EQ(v[0].AsInteger(), 25000);
    rs.ReadValues(1, v);
    EXPECT_EQ(v[0].AsInteger(), 25000);
    EXPECT_EQ(rs.RecordCount(), 4);
}

TEST(RecordSetEdit, AppendStartsFromTheDefaultsNotFromOldBytes) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    TKV_DRecordSet rs;
    rs.Open(path, 0);
    rs.GoTo(2);
    rs.DeleteRecord();  // record 2 (MULT 1000, TMP 1) stays on disk past the count
    // After the deletion the count is 2, so Last() stands at 2, exactly where the old record's
    // bytes still lie. The insertion there is an append and must overwrite them.
    rs.Last();
    rs.InsertRecord();
    EXPECT_EQ(rs.RecNo(), 2);
    EXPECT_EQ(Int(rs, "WAVE"), 0);
    // WAVE and MULT are the telling fields: the old bytes hold 25200 and 1000, the defaults are 0
    // and 1. TMP is 1 in both and would not show the difference.
    EXPECT_EQ(Int(rs, "MULT"), 1);
    EXPECT_EQ(Int(rs, "TMP"), 1);
    EXPECT_EQ(rs.RecordCount(), 3);
}

TEST(RecordSetEdit, DeleteTheOnlyRecord) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("one.da3");
    SaveToDA3(TKV_GetXYBuffer({25}, {40}), path);
    size_t length = DataBytes(path).size();
    TKV_DRecordSet rs;
    rs.Open(path, 0);
    rs.GoTo(0);
    rs.DeleteRecord();
    EXPECT_EQ(rs.RecordCount(), 0);
    // With no records both ends coincide, so Bof() and Eof() are true together.
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    std::string after = DataBytes(path);
    EXPECT_EQ(binsupport::U16At(after, 4), 0u);
    EXPECT_EQ(after.size(), length);
    // The count is an unsigned 16-bit number in the header; taking 1 from 0 would turn it into
    // 65535 records.
    rs.DeleteRecord();  // nothing left: the count stays 0
    EXPECT_EQ(binsupport::U16At(DataBytes(path), 4), 0u);
}

TEST(RecordSetEdit, WritesRoundAndCutToTheFieldWidth) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "point.s2d");
    TKV_DRecordSet rs;
    rs.Open(path, 0);
    rs.GoTo(0);
    rs.Data().FieldByName("POR1")->Value = TVariant(70000);
    rs.Data().FieldByName("INTENS")->Value = TVariant(2.5);
    rs.Post();
    rs.GoTo(0);
    // POR1 is 16 bits wide and keeps the low bits: 70000 - 65536 = 4464. INTENS rounds 2.5 to the
    // even 2.
    EXPECT_EQ(Int(rs, "POR1"), 4464);
    EXPECT_EQ(Int(rs, "INTENS"), 2);
    // Unlike POR1, a value beyond the 32-bit range (at most 2147483647) is refused, and so is
    // null. Reading the record again at the end shows that the failed posts left the stored 2 in
    // place.
    rs.Data().FieldByName("INTENS")->Value = TVariant(3e9);
    EXPECT_THROW(rs.Post(), ConvertError);
    rs.Data().FieldByName("INTENS")->Value = TVariant::NullValue();
    EXPECT_THROW(rs.Post(), ConvertError);
    rs.GoTo(0);
    EXPECT_EQ(Int(rs, "INTENS"), 2);
}

TEST(RecordSetOpen, KindsWithoutLayoutAndUnusablePaths) {
    binsupport::ScratchDir dir;
    std::filesystem::create_directory(dir.File("folder.da3"));
    struct {
        std::string path;
        bool errorNamesFile;
    } cases[] = {{binsupport::Fixture("other.s2e"), false},
                 {dir.File("missing.vp1"), false},
                 {dir.File("plain.txt"), false},
                 {dir.File("folder.da3"), true}};
    for (const auto& c : cases) {
        TKV_DRecordSet rs;
        rs.Open(c.path, 0);
        // Open() does not throw for these paths: callers have to ask Opened(), and OpenError() has
        // the reason.
        EXPECT_FALSE(rs.Opened()) << c.path;
        EXPECT_EQ(rs.RecordCount(), 0) << c.path;
        if (c.errorNamesFile) {
            EXPECT_NE(rs.OpenError().find(c.path), std::string::npos) << rs.OpenError();
        }
    }
    // A short file: the record count its bytes give, records of zeros.
    TKV_DRecordSet rs;
    rs.Open(binsupport::Fixture("short.da3"), 0, true);
    ASSERT_TRUE(rs.Opened());
    EXPECT_EQ(rs.RecordCount(), 5);
    rs.GoTo(4);
    EXPECT_EQ(Int(rs, "WAVE"), 0);
    // MULT is 0 here, not the default 1: bytes the file lacks read as zeros, and the defaults
    // belong to inserted records alone.
    EXPECT_EQ(Int(rs, "MULT"), 0);
}

TEST(RecordSetOpen, PhysicalValuesAndReadOnlySetsRefuseChanges) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    const std::string original = DataBytes(path);
    TKV_DRecordSet rs;
    // With 1 as the second argument WAVE holds degrees. Such a set refuses changes; posting 25.1
    // as it stands would round to 25 where the file has 25100.
    rs.Open(path, 1);
    rs.GoTo(1);
    EXPECT_DOUBLE_EQ(Num(rs, "WAVE"), 25.1);  // physical value in the field
    EXPECT_DOUBLE_EQ(Num(rs, "X"), 25.1);     // X still from the stored number
    EXPECT_EQ(Int(rs, "INTENS"), 4500);       // only X/WAVE and Y are converted
    EXPECT_FALSE(rs.CanModify());
    EXPECT_THROW(rs.Post(), Error);
    EXPECT_THROW(rs.InsertRecord(), Error);
    EXPECT_THROW(rs.DeleteRecord(), Error);

    // Here the numbers are the stored ones and it is the third argument, read-only, that forbids
    // changes. The failed post must be an InOutError naming the file.
    rs.Open(path, 0, true);
    rs.GoTo(0);
    EXPECT_FALSE(rs.CanModify());
    try {
        rs.Post();
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(DataBytes(path), original);
}

TEST(RecordSetOpen, FailedWritesAreReported) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("full.da3");
    // An empty file that exists counts as open, unlike a missing one, so the insertion meets the
    // failure in writing and not in creating.
    binsupport::WriteBytes(path, "");
    TKV_DRecordSet rs;
    rs.Open(path, 0);
    ASSERT_TRUE(rs.FileOpen());
    // Writes fail while this object lives. It comes after Open(), which has to succeed, and is
    // destroyed before the record set.
    binsupport::FileWritesFail full;
    try {
        rs.InsertRecord();
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(RecordSetEdit, AFullFileRefusesAnotherRecord) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("full.da2");
    // 65535 is the most the 16-bit count can hold; one more would wrap to 0. The header alone is
    // enough, as the count is taken from it although no record follows.
    binsupport::WriteBytes(path, Bytes().DaHeader(65535, 0, 0, 0).Str());
    TKV_DRecordSet rs;
    rs.Open(path, 0);
    EXPECT_EQ(rs.RecordCount(), 65535);
    rs.GoTo(10);
    EXPECT_THROW(rs.InsertRecord(), Error);
    // Still the bare header: the refusal comes before any record is moved, so a full file is not
    // left half shifted.
    EXPECT_EQ(DataBytes(path).size(), 32u);
    EXPECT_EQ(rs.RecordCount(), 65535);
}
