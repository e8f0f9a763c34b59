// The tagged binary file classes: units, byte images of the four saves, the kind conversions,
// FindWave, the .da3 loader and the handling of broken files and failed saves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "core/common/Error.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/files/max2data.h"
#include "support_error.h"
#include "support_tolerance.h"
#include "test_binary_support.h"

using namespace rp;
using binsupport::Bytes;

namespace {

TKV_GetXYBuffer Points(std::vector<double> x, std::vector<double> y) {
    return TKV_GetXYBuffer(x, y);
}

}  // namespace

TEST(BinaryUnits, NamesSizesAndTextConversions) {
    TIntUnit longName("ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(longName.UnitName(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(TIntUnit("I").UnitSize(), 4);
    EXPECT_EQ(TWordUnit("W").UnitSize(), 2);
    EXPECT_EQ(TByteUnit("B").UnitSize(), 1);
    EXPECT_EQ(TRealUnit("R").UnitSize(), 8);

    TByteUnit b("B");
    b.SetAsString("300");
    EXPECT_EQ(b.GetAsString(), "44");  // low 8 bits
    TWordUnit w("W");
    w.SetAsString("-1");
    EXPECT_EQ(w.GetAsString(), "65535");  // low 16 bits
    w.SetAsString("70000");
    EXPECT_EQ(w.GetAsString(), "4464");
    TIntUnit i("I");
    i.SetAsString("-2147483648");
    EXPECT_EQ(i.GetAsString(), "-2147483648");
    EXPECT_THROW(i.SetAsString("2147483648"), ConvertError);
    EXPECT_THROW(i.SetAsString("abc"), ConvertError);
    EXPECT_FALSE(i.IsValid("1.5"));
    EXPECT_TRUE(TRealUnit("R").IsValid("1.5"));

    THHeader list;
    list.Add(std::make_unique<TIntUnit>("A"));
    list.Add(std::make_unique<TWordUnit>("A"));
    list.SetValue("A", "7");
    EXPECT_EQ(list.GetValue("A"), "7");
    EXPECT_EQ(list.At(1).GetAsString(), "0");  // only the first unit of a name is reached
    EXPECT_EQ(list.GetValue("a"), "");         // names are case-sensitive
    list.SetValue("missing", "1");             // ignored
    EXPECT_EQ(list.DataSize(), 6);

    // A real unit travels as an 8-byte double; integer units as their low-order bytes.
    THHeader mixed;
    mixed.Add(std::make_unique<TRealUnit>("R"));
    mixed.Add(std::make_unique<TWordUnit>("W"));
    mixed.SetValue("R", "-12.625");
    mixed.SetValue("W", "513");
    TMemoryFile mem;
    mixed.WriteTo(mem, 3);
    ASSERT_EQ(mem.Size(), 13u);
    EXPECT_EQ(mem.Bytes().substr(11), "\x01\x02");
    THHeader back;
    back.Add(std::make_unique<TRealUnit>("R"));
    back.Add(std::make_unique<TWordUnit>("W"));
    back.ReadFrom(mem, 3);
    EXPECT_EQ(back.GetValue("R"), "-12.625");
    EXPECT_EQ(back.GetValue("W"), "513");
}

// Byte images of the four saves for the same three points, and of an empty array.
TEST(BinarySaves, ByteImages) {
    TKV_GetXYBuffer xy = Points({10.0, 10.5, 11.0}, {1.5, 2.25, 3.0});
    TKV_GetXYBuffer empty;
    struct Case {
        const char* name;
        std::function<std::string()> save;
        std::string expected;
    } cases[] = {
        {"da3", [&] { return SaveToDA3Image(xy); },
         Bytes()
             .DaHeader(3, 0, 0, 1000)
             .I32(10000)
             .I32(150)
             .I32(10)
             .I32(0)
             .I32(10500)
             .I32(225)
             .I32(10)
             .I32(0)
             .I32(11000)
             .I32(300)
             .I32(10)
             .I32(0)
             .Str()},
        // Intensities are rounded with halves to even: 1.5 -> 2, 2.25 -> 2.
        {"da2", [&] { return SaveToDA2Image(xy); },
         Bytes()
             .DaHeader(3, 0, 0, 1000)
             .I32(10000)
             .I32(2)
             .I32(10500)
             .I32(2)
             .I32(11000)
             .I32(3)
             .Str()},
        // WMIN is the first position and WMAX one step past the last, in 0.001 degrees.
        {"da1", [&] { return SaveToDA1Image(xy); },
         Bytes().DaHeader(3, 10000, 11500, 1000).I32(2).I32(2).I32(3).Str()},
        {"s2d", [&] { return SaveToS2DImage(xy); },
         Bytes()
             .S2DHeader(3)
             .I32(10000000)
             .I32(2)
             .U16(0)
             .U16(0)
             .I32(1000)
             .I32(10500000)
             .I32(2)
             .U16(0)
             .U16(0)
             .I32(1000)
             .I32(11000000)
             .I32(3)
             .U16(0)
             .U16(0)
             .I32(1000)
             .Str()},
        // The flush on closing writes record 0 after the header even when there is none.
        {"empty da3", [&] { return SaveToDA3Image(empty); },
         Bytes().DaHeader(0, 0, 0, 1000).I32(0).I32(0).I32(0).I32(0).Str()},
        {"empty da1", [&] { return SaveToDA1Image(empty); },
         Bytes().DaHeader(0, 0, 0, 1000).I32(0).Str()},
    };
    for (const Case& c : cases) {
        std::string got = c.save();
        EXPECT_EQ(got, c.expected) << c.name;
    }
    std::string da3 = SaveToDA3Image(xy);
    ASSERT_EQ(da3.size(), 80u);
    EXPECT_EQ(da3.substr(0, 2), "\x52\x32");
    EXPECT_EQ(binsupport::U16At(da3, 4), 3u);
    EXPECT_EQ(binsupport::U16At(da3, 21), 1000u);
}

TEST(BinarySaves, Da3PointRoundTripsThroughBothReaders) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("p.da3");
    TKV_GetXYBuffer xy = Points({12.3456}, {7.891});
    SaveToDA3(xy, path);
    std::string b = binsupport::ReadBytes(path);
    EXPECT_EQ(binsupport::I32At(b, 32), 12346);
    EXPECT_EQ(binsupport::I32At(b, 36), 789);
    EXPECT_EQ(binsupport::I32At(b, 40), 10);

    TKV_GetXYBuffer viaClass, viaRecordSet;
    LoadFromDA3(viaClass, path);
    LoadBinaryProfile(viaRecordSet, path);
    for (TKV_GetXYBuffer* a : {&viaClass, &viaRecordSet}) {
        ASSERT_EQ(a->Count(), 1);
        EXPECT_TRUE(NearRel(a->GetX(0), 12.346, 1e-12));
        EXPECT_TRUE(NearRel(a->GetY(0), 7.89, 1e-12));
    }
}

TEST(BinaryKinds, RoundingHalvesToEven) {
    struct {
        double in;
        const char* stored;
    } cases[] = {{2.5, "2"}, {3.5, "4"},    {-2.5, "-2"}, {0.5, "0"},
                 {1.5, "2"}, {2.4999, "2"}, {-0.5, "0"}};
    TFile_DA2 f;
    f.CreateImage();
    for (const auto& c : cases) {
        f.PutInt(c.in);
        EXPECT_EQ(f.GetFieldValue("INTE"), c.stored) << c.in;
    }
    f.PutWave(1.0005);  // 1000.4999... after scaling: not a half
    EXPECT_EQ(f.GetFieldValue("WAVE"), "1000");
}

TEST(BinaryKinds, TimesAndIntensities) {
    // .s2d: the exposure is per record, in milliseconds.
    TFile_S2D s;
    s.CreateImage();
    s.SetFieldValue("INTE", "300");
    s.SetFieldValue("TIME", "0");
    EXPECT_DOUBLE_EQ(s.GetInt(), 300);
    s.SetFieldValue("TIME", "500");
    EXPECT_DOUBLE_EQ(s.GetInt(), 600);
    s.PutTime(1000.0);
    EXPECT_EQ(s.GetFieldValue("TIME"), "1000000");
    EXPECT_DOUBLE_EQ(s.GetInt(), 0.3);

    // DA kinds: the exposure is in the header, a 16-bit field of milliseconds.
    TFile_DA1 d;
    d.CreateImage();
    EXPECT_EQ(d.GetHeaderValue("TIME"), "1000");
    d.PutTime(70);
    EXPECT_EQ(d.GetHeaderValue("TIME"), "4464");  // 70000 mod 65536
    d.SetFieldValue("INTE", "4464");
    EXPECT_DOUBLE_EQ(d.GetInt(), 1000);
    d.PutWave(25);  // a .da1 record holds no position
    EXPECT_EQ(d.Record().Count(), 1);

    TFile_DA3 d3;
    d3.CreateImage();
    d3.SetFieldValue("INTE", "4000");
    d3.PutMULT(10);
    EXPECT_DOUBLE_EQ(d3.GetInt(), 4.0);  // header TIME 1000 -> 1 s, then x 0.001
    EXPECT_DOUBLE_EQ(d3.GetIntNormal(), 40.0);
}

TEST(BinaryKinds, S2dSaveReadsBackItsIntensities) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("p.s2d");
    TKV_GetXYBuffer xy = Points({25.0, 26.5}, {1200, 3400});
    SaveToS2D(xy, path);
    TFile_S2D f;
    f.OpenFile(path);
    ASSERT_EQ(f.RecCount(), 2);
    f.ReadRecord(1);
    EXPECT_DOUBLE_EQ(f.GetWave(), 26.5);
    EXPECT_DOUBLE_EQ(f.GetTime(), 1);  // one second a point
    EXPECT_DOUBLE_EQ(f.GetInt(), 3400);
}

TEST(BinaryKinds, Da1PositionsFromTheHeaderRange) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("r.da1");
    binsupport::WriteBytes(path, Bytes().DaHeader(101, 20000, 30100, 1000).Str());
    TFile_DA1 f;
    f.OpenFile(path, TOpenMode::ReadOnly);
    f.ReadRecord(0);
    EXPECT_NEAR(f.GetWave(), 20.0, 1e-12);
    f.ReadRecord(100);
    EXPECT_NEAR(f.GetWave(), 30.0, 1e-12);  // (20000 + 10100 * 100 / 101) * 0.001
    EXPECT_DOUBLE_EQ(f.GetInt(), 0);        // records past the end read as zeros
}

TEST(BinaryKinds, FindWaveTakesTheFirstOfEqualDistances) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("f.da2");
    SaveToDA2(Points({10, 12, 14}, {5, 6, 7}), path);
    TFile_DA2 f;
    f.OpenFile(path);
    struct {
        double wave;
        int index;
        double found, intensity;
    } cases[] = {{11, 0, 10, 5},   {13, 1, 12, 6},  {13.5, 2, 14, 7},
                 {-200, -1, 0, 0}, {114, -1, 0, 0}, {113.9, 2, 14, 7}};
    for (const auto& c : cases) {
        double w = c.wave, in = -1;
        EXPECT_EQ(f.FindWave(w, in), c.index) << c.wave;
        EXPECT_DOUBLE_EQ(w, c.found) << c.wave;
        EXPECT_DOUBLE_EQ(in, c.intensity) << c.wave;  // header TIME 1000: counts per 1 s
    }
    EXPECT_EQ(f.Current(), 2);  // the current record is the last one read

    std::string emptyPath = dir.File("e.da2");
    SaveToDA2(TKV_GetXYBuffer(), emptyPath);
    TFile_DA2 e;
    e.OpenFile(emptyPath);
    double w = 10, in = 1;
    EXPECT_EQ(e.FindWave(w, in), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(in, 0);
}

TEST(BinaryLoad, ShortFileReadsZerosPastTheEnd) {
    // 7 bytes: the signature, VER 512 and a record count of 5.
    TKV_GetXYBuffer xy;
    LoadFromDA3(xy, binsupport::Fixture("short.da3"));
    ASSERT_EQ(xy.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(xy.GetX(i), 0);
        EXPECT_EQ(xy.GetY(i), 0);
    }
}

TEST(BinaryLoad, UnreadableInputNamesTheFileAndKeepsTheArray) {
    binsupport::ScratchDir dir;
    std::string missing = dir.File("missing.da3");
    std::string folder = dir.File("folder.da3");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {missing, folder}) {
        for (auto load : {&LoadFromDA3, &LoadBinaryProfile}) {
            TKV_GetXYBuffer xy = Points({1}, {2});
            std::string msg = ErrorText([&] { load(xy, path, false); });
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_EQ(xy.Count(), 1);
        }
    }
    TKV_GetXYBuffer xy = Points({1}, {2});
    std::string msg = ErrorText([&] { LoadBinaryProfile(xy, binsupport::Fixture("other.s2e")); });
    EXPECT_NE(msg.find("S2EMode"), std::string::npos) << msg;
    EXPECT_EQ(xy.Count(), 1);
}

// Random bytes of any length, under every extension, through both readers: nothing crashes and
// what is read is bounded by the 16-bit record count.
TEST(BinaryLoad, GarbledFilesNeverCrashTheReaders) {
    binsupport::ScratchDir dir;
    std::mt19937 rng(12345);
    const char* exts[] = {".da3", ".da2", ".da1", ".s2d"};
    for (int round = 0; round < 30; ++round) {
        size_t len = round < 20 ? rng() % 80 : rng() % 3000;
        std::string bytes(len, '\0');
        for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
        // Most rounds claim a modest record count; every tenth keeps whatever the bytes say
        // (up to 65535 records, mostly past the end of the file).
        if (round % 10 != 0 && bytes.size() >= 6) {
            bytes[4] = static_cast<char>(rng() & 0xFF);
            bytes[5] = 0;
        }
        for (const char* ext : exts) {
            std::string path = dir.File("g" + std::string(ext));
            binsupport::WriteBytes(path, bytes);
            TKV_GetXYBuffer a, b;
            EXPECT_NO_THROW(LoadBinaryProfile(a, path));
            EXPECT_LE(a.Count(), kMaxBinaryRecords);
            if (std::string(ext) == ".da3") {
                EXPECT_NO_THROW(LoadFromDA3(b, path));
                EXPECT_EQ(a.Count(), b.Count());
            }
        }
    }
}

TEST(BinarySaves, FailedSaveLeavesTheOldFileAndNamesIt) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("keep.da3");
    binsupport::WriteBytes(path, "old contents");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TKV_GetXYBuffer tooLarge = Points({25}, {1e12});  // 1e14 does not fit a 32-bit field
    TKV_GetXYBuffer notANumber = Points({nan}, {1});
    TKV_GetXYBuffer tooMany;
    for (int i = 0; i <= kMaxBinaryRecords; ++i) tooMany.AddXY(i * 0.001, 1);
    for (TKV_GetXYBuffer* xy : {&tooLarge, &notANumber, &tooMany}) {
        std::string msg = ErrorText([&] { SaveToDA3(*xy, path); });
        EXPECT_NE(msg.find(path), std::string::npos) << msg;
        EXPECT_EQ(binsupport::ReadBytes(path), "old contents");
    }
    // Nothing but the old file is left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    std::string noFolder = dir.File("no/such/folder/x.da2");
    std::string msg = ErrorText([&] { SaveToDA2(tooLarge, noFolder); });
    EXPECT_NE(msg.find(noFolder), std::string::npos) << msg;

    // The most points a file can count still save.
    tooMany.Clear();
    for (int i = 0; i < kMaxBinaryRecords; ++i) tooMany.AddXY(i * 0.001, 1);
    SaveToDA3(tooMany, path);
    EXPECT_EQ(binsupport::U16At(binsupport::ReadBytes(path), 4), 65535u);
}

TEST(BinarySaves, Da1KeepsPositionsItCanHold) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("p.da1");
    TKV_GetXYBuffer outOfRange = Points({20, 40, 80}, {1, 2, 3});  // 80 + 20 degrees > 65.535
    std::string msg = ErrorText([&] { SaveToDA1(outOfRange, path); });
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    // The range the header holds, and the kinds that hold any position.
    EXPECT_NE(msg.find("65.535"), std::string::npos) << msg;
    EXPECT_NE(msg.find(".da3 или .da2"), std::string::npos) << msg;
    EXPECT_FALSE(std::filesystem::exists(path));

    SaveToDA1(Points({33.25}, {7}), path);  // one point: WMIN = WMAX
    std::string b = binsupport::ReadBytes(path);
    EXPECT_EQ(binsupport::U16At(b, 13), 33250u);
    EXPECT_EQ(binsupport::U16At(b, 15), 33250u);
}
