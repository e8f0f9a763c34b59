// The format table: dispatch by extension and content, the program's own formats through it,
// bad input of every kind (each with its message, the array left as it was), the dialogs'
// filters, and the lists of the README and the help page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"
#include "core/files/FileDialogs.h"
#include "core/files/TextFormats.h"
#include "core/files/max2data.h"
#include "core/formats/ProfileFormats.h"
#include "profile_fixtures.h"
#include "support_tolerance.h"
#include "test_formats_support.h"

using namespace rp;
namespace fs = std::filesystem;

namespace {

// A profile built from literal pairs, so that a test can state its points in one expression. The
// default caption is what BadInputLeavesTheArrayAsItWas looks for after a failed load; change both
// together.
struct Points : TKV_GetXYBuffer {
    explicit Points(const std::vector<std::pair<double, double>>& pts,
                    const std::string& caption = "Массив данных")
        : TKV_GetXYBuffer(caption) {
        Name = "KV_XY";
        for (auto [x, y] : pts) AddXY(x, y);
    }
};

// Does not report a file that cannot be opened: the stream then yields no characters and the
// result is an empty string. Callers must check for that, as ReadmeAndHelpListEveryFormat does.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message of LoadByExtension into `a` (empty when it read the file).
std::string LoadMessage(TKV_GetXY& a, const std::string& path, const TLoadOptions& o = {}) {
    try {
        LoadByExtension(a, path, false, o);
    } catch (const Error& e) {
        // Only Error is turned into text. An exception of another type passes through and fails
        // the calling test, so a reader must report bad input as Error.
        return e.what();
    }
    // An unexpected success is caught by the callers too: none of the texts they search for can be
    // found in an empty string.
    return {};
}

}  // namespace

// The expected bytes come from calling each writer directly, so this checks the choice of writer
// and not its output. Mixed-case names such as a.TX5 and a.XYE show that case does not matter;
// a.xyz, a.tf4 and a name without an extension all fall back to the .tf1 writer.
TEST(ProfileFormats, SaveByExtensionPicksTheWriter) {
    fixtures::TScratch dir;
    Points a({{10, 5}, {10.5, 7.4}, {11, 9}});
    struct Case {
        const char* name;
        std::string (*format)(const TKV_GetXY&);
    } cases[] = {
        {"a.txt", FormatTXT},      {"a.TX5", FormatTX5},
        {"a.dat", FormatDAT},      {"a.Tf1", FormatTF1},
        {"a.tf2", FormatTF2},      {"a.tf3", FormatTF3},
        {"a.frm", FormatFRM},      {"a.xyz", FormatTF1},
        {"noext", FormatTF1},      {"a.tf4", FormatTF1},
        {"a.da1", SaveToDA1Image}, {"a.DA2", SaveToDA2Image},
        {"a.da3", SaveToDA3Image}, {"a.s2d", SaveToS2DImage},
        {"a.xy", FormatXY},        {"a.XYE", [](const TKV_GetXY& p) { return FormatXYE(p); }},
        {"a.csv", FormatCSV},
    };
    for (const Case& c : cases) {
        SaveByExtension(a, dir.Path(c.name));
        EXPECT_EQ(ReadWholeFile(dir.Path(c.name)), c.format(a)) << c.name;
        // The same choice without a file: the bytes made in memory from the extension alone must
        // equal those SaveByExtension put on disk.
        EXPECT_EQ(FormatBytesByExtension(a, FormatExtension(c.name)), c.format(a)) << c.name;
    }
    // A format that is only read is not written under its name.
    for (const char* name : {"a.raw", "a.drn", "a.xrdml", "a.tsv"}) {
        // The two checks belong together: the refusal has to come before the output file is
        // created, or a failed save would leave an empty file behind.
        EXPECT_THROW(SaveByExtension(a, dir.Path(name)), Error) << name;
        EXPECT_FALSE(fs::exists(dir.Path(name))) << name;
    }
}

// The tolerances follow what each format keeps. Where tolY is 0.5 the counts may be rounded to
// whole numbers: 4000.5 may come back as 4000 or 4001, both exactly 0.5 away, which EXPECT_NEAR
// still accepts.
TEST(ProfileFormats, OwnFormatsReadBackThroughTheTable) {
    fixtures::TScratch dir;
    Points a({{20.0, 150.25}, {20.02, 4000.5}, {20.04, 151.75}}, "NaCl");
    struct Case {
        const char* name;
        double tolX, tolY;
    } cases[] = {{"p.txt", 1e-5, 1e-3}, {"p.dat", 1e-5, 1e-3}, {"p.tf1", 1e-6, 1e-6},
                 {"p.tf3", 1e-3, 0.5},  {"p.tx5", 1e-4, 0.5},  {"p.frm", 1e-6, 0.5},
                 {"p.da3", 1e-3, 1e-2}, {"p.da2", 1e-3, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveByExtension(a, dir.Path(c.name));
        // The target starts with a point of its own, so a count of 3 after loading shows that the
        // old contents were replaced; a reader that appended would give 4.
        Points b({{1, 1}});
        LoadByExtension(b, dir.Path(c.name));
        // ASSERT and not EXPECT, because the loop below indexes three points and must not run on a
        // shorter array.
        ASSERT_EQ(b.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.GetX(i), a.GetX(i), c.tolX);
            EXPECT_NEAR(b.GetY(i), a.GetY(i), c.tolY);
        }
    }
    // A .txt without a caption line is named after the file; .tf2 holds Y only (X the index).
    Points t({{1, 1}});
    // Reads the p.txt that the loop above saved, so it has to stay after that loop. The saved
    // array was captioned "NaCl"; getting "p" back shows that the caption does not travel in a
    // .txt file.
    LoadByExtension(t, dir.Path("p.txt"));
    EXPECT_EQ(t.Caption(), "p");
    SaveByExtension(a, dir.Path("y.tf2"));
    // The X values saved were 20.0, 20.02 and 20.04; what returns is 0, 1, 2, whole numbers that
    // can be compared exactly.
    LoadByExtension(t, dir.Path("y.tf2"));
    EXPECT_EQ(t.XVector(), (std::vector<double>{0, 1, 2}));
    // .da1 keeps evenly spaced positions, .s2d whole counts.
    SaveByExtension(a, dir.Path("p.da1"));
    LoadByExtension(t, dir.Path("p.da1"));
    EXPECT_TRUE(VectorsNear(t.XVector(), {20.0, 20.02, 20.04}, 1e-6));
    SaveByExtension(a, dir.Path("p.s2d"));
    // The counts are rounded, not cut off: 151.75 returns as 152 and 150.25 as 150. The tie 4000.5
    // returns as 4000, so rounding ties upwards would break this expectation.
    LoadByExtension(t, dir.Path("p.s2d"));
    EXPECT_TRUE(VectorsNear(t.YVector(), {150, 4000, 152}, 1e-6));
    // A descending file arrives ascending, as AddXY would have put it.
    std::ofstream(dir.Path("down.txt"), std::ios::binary) << "3 30\n2 20\n1 10\n";
    // The temporary stream above is destroyed at the end of its statement, which flushes and
    // closes the file before it is read here. Each Y must move with its X: the pair 3 30 is first
    // in the file and last in the array.
    LoadByExtension(t, dir.Path("down.txt"));
    EXPECT_EQ(t.XVector(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(t.YVector(), (std::vector<double>{10, 20, 30}));
}

// One extension, several formats: .dat alone leads to four different Ids here. The plain column
// formats "dat" and "xy" must be chosen only when no specific format recognises the content,
// otherwise they would claim the instrument files of the same extension.
TEST(ProfileFormats, SharedExtensionsAreToldApartByContent) {
    fixtures::TScratch dir;
    struct Case {
        const char* name;
        std::string bytes;
        const char* format;
    } cases[] = {
        {"a.dat", fixtures::RigakuDat().Bytes, "rigaku_dat"},
        {"b.dat", fixtures::CanberraMca("", "").Bytes, "canberra_mca"},
        {"c.dat", fixtures::Riet7().Bytes, "riet7_dat"},
        {"d.dat", "    25.50000;     1234.568\r\n", "dat"},
        {"e.dat", "20 100\n20.5 200\n21 300\n21.5 250\n", "dat"},
        {"f.xy", fixtures::SpecsXy().Bytes, "specsxy"},
        {"g.xy", "1 2\n3 4\n", "xy"},
        {"h.RAW", fixtures::BrukerRaw3().Bytes, "bruker_raw"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(c.name, c.bytes);
        const TProfileFormat* f = FormatForReading(path);
        // Stops the test when no format is found, since the next line dereferences the pointer.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->Id, c.format) << c.name;
    }
    // Standard input has no name: the extension is given.
    const std::string path = dir.Write("stdin", "1 2\n3 4\n");
    // The file is really called "stdin" and has no extension, so the third argument alone decides
    // the format. It is accepted without a dot here, and as an upper-case dialog pattern, "*.TXT",
    // on the next line.
    EXPECT_EQ(LoadProfileFile(path, {}, "xy").Count(), 2u);
    EXPECT_EQ(LoadProfileFile(path, {}, "*.TXT").Format, "txt");
}

// Bad input, reader by reader: a message naming the file, and the array as it was.
TEST(ProfileFormats, BadInputLeavesTheArrayAsItWas) {
    fixtures::TScratch dir;
    // A valid text profile given to binary readers under their extensions. It is 45 bytes long,
    // more than the 32-byte .da3 header, so the .da3 reader has to refuse it for its signature and
    // not for its length.
    const std::string textAsDa3 = "X Y Text Format (1) of Data for KV_XY\r\n 1 2\r\n";
    std::string cut = SaveToDA3Image(Points({{10, 1}, {11, 2}, {12, 3}}));
    // The header takes 32 bytes and a record 16, so 21 bytes of data remain: 21 / 16 gives one
    // whole record, and the 5 bytes left over must not count as another. Hence "3" against "1" in
    // the expected message.
    cut.resize(32 + 16 + 5);  // three records claimed, one whole record present
    std::string da1 = SaveToDA1Image(Points({{10, 1}, {11, 2}}));
    // Overwrites a byte of the record count in the header, which then claims 9 records while the
    // data still hold 2.
    da1[4] = 9;
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"no points", "e.txt", "", "не содержит точек"},
        {"only a header", "h.tf1", "X Y Text Format (1) of Data for KV_XY\r\n",
         "не содержит точек"},
        {"only words", "w.csv", "x;y\r\n", "не содержит точек"},
        {"no records", "z.da3", SaveToDA3Image(TKV_GetXYBuffer()), "не содержит точек"},
        {"count past the end", "c.da3", cut, "в заголовке записей 3, а в файле 1"},
        {"count past the end", "c.da1", da1, "в заголовке записей 9, а в файле 2"},
        {"header cut", "s.da2", "R2", "короче заголовка"},
        {"wrong signature", "t.da3", textAsDa3, "не профиль .da3"},
        {"wrong signature", "t.s2d", textAsDa3 + std::string(40, ' '), "не профиль .s2d"},
        {"wrong signature", "t.raw", textAsDa3, "не похож на файл формата"},
        {"parse error", "p.txt", "1 2\r\n3 4\r\n5 x5\r\n",
         "Invalid numeric input: файл \"%\", строка 3, текст \"x5\""},
        {"parse error", "p.tf1", "c\r\n1 2\r\n3 x\r\n", "\", строка 3, текст \"x\""},
        {"parse error", "p.tx5", "Export\r\n1\r\n3\r\n10\r\n0.5\r\nExport\r\n5\r\n",
         "\", строка 8, конец файла"},
        {"no reader", "n.xyz", "1 2\n", "Нет чтения для файлов с расширением \".xyz\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.name);
        const std::string path = dir.Write(c.name, c.bytes);
        Points a({{1, 2}});
        std::string message = c.message;
        // A '%' in an expected text stands for the path of the scratch file, known only at run
        // time. Only the first one is replaced, so a text can hold one at most.
        if (size_t at = message.find('%'); at != std::string::npos) message.replace(at, 1, path);
        const std::string m = LoadMessage(a, path);
        EXPECT_NE(m.find(message), std::string::npos) << m;
        EXPECT_NE(m.find(path), std::string::npos) << m;
        // A reader that cleared the array or set the caption before it met the error would be
        // caught here: the point at X = 1 and the original caption must both survive.
        EXPECT_EQ(a.XVector(), (std::vector<double>{1}));
        EXPECT_EQ(a.Caption(), "Массив данных");
    }
}

// The three pipes have extensions of a text, an instrument and a binary format, so each way of
// opening a file is tried. If a check is lost, the test hangs instead of failing.
TEST(ProfileFormats, NonRegularFilesAreRefusedAtOnce) {
    fixtures::TScratch dir;
    const std::string fifo = dir.Path("pipe.txt");
    // ASSERT, because without the pipe the cases below would only test a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it would wait forever
    const std::string fifoRaw = dir.Path("pipe.raw");
    ASSERT_EQ(::mkfifo(fifoRaw.c_str(), 0600), 0);
    const std::string fifoDa3 = dir.Path("pipe.da3");
    ASSERT_EQ(::mkfifo(fifoDa3.c_str(), 0600), 0);
    const std::string device = dir.Path("zero.xy");  // /dev/zero never ends
    // The link gives the device a name with a profile extension. The check has to look at what the
    // link leads to, not at the link itself.
    fs::create_symlink("/dev/zero", device);
    const std::string deviceDa1 = dir.Path("zero.da1");
    fs::create_symlink("/dev/zero", deviceDa1);
    const std::string folder = dir.Path("folder.xrdml");
    fs::create_directory(folder);
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {{fifo, "именованный канал"},
                 {fifoRaw, "именованный канал"},
                 {fifoDa3, "именованный канал"},
                 {device, "устройство"},
                 {deviceDa1, "устройство"},
                 {folder, "это папка"},
                 {dir.Path("none.csv"), "файл не найден"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Points a({{1, 2}});
        const std::string m = LoadMessage(a, c.path);
        EXPECT_NE(m.find(c.message), std::string::npos) << m;
        EXPECT_NE(m.find("\"" + c.path + "\""), std::string::npos) << m;
        EXPECT_EQ(a.Count(), 1);
    }
    // The readers below the table refuse them too.
    TKV_GetXYBuffer b;
    // Called directly, these readers get no help from the checks made on the way through
    // LoadByExtension, so each needs its own. The .txt name of the pipe plays no part, since no
    // extension is looked up.
    EXPECT_THROW(LoadFromTF1(b, fifo), Error);
    EXPECT_THROW(LoadFromDA3(b, fifoDa3), Error);
    EXPECT_THROW(ReadWholeFile(device), Error);
}

TEST(ProfileFormats, LimitsOfPointsAndLines) {
    fixtures::TScratch dir;
    // Past the point limit: refused with the limit named, before the points are kept.
    TLoadOptions few;
    few.MaxPoints = 20;
    const std::string txt = dir.Write("many.txt", fixtures::ColumnTextFixtures()[0].Bytes);
    const std::string raw = dir.Write("many.raw", fixtures::BrukerRaw3().Bytes);
    // Three points against a limit of two, the smallest excess possible: an off-by-one in the
    // comparison would let this file through.
    const std::string tx5 = dir.Write("many.tx5", FormatTX5(Points({{1, 1}, {2, 2}, {3, 3}})));
    TLoadOptions two;
    two.MaxPoints = 2;
    for (const auto& [path, o] : {std::pair{txt, few}, std::pair{raw, few}, std::pair{tx5, two}}) {
        SCOPED_TRACE(path);
        Points a({{1, 2}});
        const std::string m = LoadMessage(a, path, o);
        EXPECT_NE(m.find("содержит больше " + std::to_string(o.MaxPoints) + " точек"),
                  std::string::npos)
            << m;
        EXPECT_EQ(a.Count(), 1);
    }
    // A line of more numbers than a line may hold (the same rule as a line of 10^8 numbers
    // against the default limit of 64 MB, at a size a test can write).
    std::string line;
    // 100000 times two bytes makes a line of 200000 bytes, well over the 65536 set below but far
    // under the default limit, which is why the limit has to be lowered for this test.
    for (int i = 0; i < 100000; ++i) line += "1 ";
    const std::string longLine = dir.Write("line.xy", line + "\n");
    TLoadOptions shortLines;
    shortLines.MaxLineBytes = 64 * 1024;
    Points a({{1, 2}});
    const std::string m = LoadMessage(a, longLine, shortLines);
    EXPECT_NE(m.find("строка 1 длиннее 65536 байт"), std::string::npos) << m;
    EXPECT_EQ(a.Count(), 1);
}

TEST(ProfileFormats, DialogFiltersKeepTheirTextsAndAddTheTable) {
    const TFileDialogDesc import = ImportDialog();
    // rfind with position 0 can match only at the start, so this is a prefix test. Entries from
    // the table must go after the quoted ones: a filter is picked by its index, and inserting
    // earlier would shift the indices.
    EXPECT_EQ(import.Filter.rfind(Open_Import().Filter + "|", 0), 0u);  // quoted text first
    const std::vector<TFilterPair> pairs = SplitFilter(import.Filter);
    std::set<std::string> patterns;
    for (const TFilterPair& p : pairs) patterns.insert(p.Pattern);
    for (const TProfileFormat& f : ProfileFormats())
        if (f.HasReader()) {
            // Extension already holds its dot, so "*" is all that is added. Formats without a
            // reader are skipped: offering them for import would lead only to a refusal.
            EXPECT_TRUE(patterns.count("*" + f.Extension)) << f.Extension;
        }
    EXPECT_EQ(pairs.back().Description, "Все профили");
    // Each new extension once, with every format of it named.
    size_t dat = 0;
    for (const TFilterPair& p : pairs)
        if (p.Pattern == "*.dat") {
            // Several formats share .dat, yet they must be merged into one entry whose description
            // names them; one entry per format would make the count exceed 1.
            ++dat;
            EXPECT_NE(p.Description.find("Rigaku DAT"), std::string::npos);
            EXPECT_NE(p.Description.find("Canberra MCA"), std::string::npos);
        }
    EXPECT_EQ(dat, 1u);
    // The save dialog gets the writable formats its quoted filter leaves out.
    EXPECT_EQ(WithTableFormats(SD()).Filter,
              SD().Filter +
                  "|Старый формат .tx5 (*.tx5)|*.tx5|Текст из столбцов (*.xy)|*.xy|Текст из "
                  "столбцов X Y σ (*.xye)|*.xye|CSV (столбцы через запятую или точку с запятой) "
                  "(*.csv)|*.csv");
    // The extension rule of the save dialog still works on the quoted entries.
    EXPECT_EQ(ApplyFilterExtension("result", WithTableFormats(SD()).Filter, 7), "result.tf2");
}

// Ties the documentation to the table: a format added to ProfileFormats() fails here until the
// README and both help pages mention it. The pages are read from the source tree when the test
// runs, so that tree must be present.
TEST(ProfileFormats, ReadmeAndHelpListEveryFormat) {
    const std::string readme = ReadText(std::string(RPROFILE_SOURCE_DIR) + "/README.md");
    const std::string help = ReadText(std::string(RPROFILE_SOURCE_DIR) + "/doc/formats.html");
    const std::string english = ReadText(std::string(RPROFILE_SOURCE_DIR) + "/doc/en/formats.html");
    // An empty text means the page was not found or has no content. Stopping here gives one clear
    // failure instead of one for each format.
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(help.empty());
    ASSERT_FALSE(english.empty());
    for (const TProfileFormat& f : ProfileFormats()) {
        EXPECT_NE(readme.find("`" + f.Extension + "`"), std::string::npos) << f.Extension;
        EXPECT_NE(help.find("<td>" + f.Extension + "</td>"), std::string::npos) << f.Extension;
        // The name is searched for anywhere in the raw HTML, not in the row of its extension. A
        // name with a character the page writes as an entity, such as &, would not be found.
        EXPECT_NE(help.find(f.Name), std::string::npos) << f.Name;
        // The English page names each format as the English interface does.
        EXPECT_NE(english.find("<td>" + f.Extension + "</td>"), std::string::npos) << f.Extension;
        // A name without an English translation is expected on the English page unchanged.
        const std::string name(rp::EnglishOf(f.Name).value_or(f.Name));
        EXPECT_NE(english.find(name), std::string::npos) << name;
    }
}
