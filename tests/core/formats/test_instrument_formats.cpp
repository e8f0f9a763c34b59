// Every instrument format and column text read from a fixture written from its layout,
// compared point by point with the values written, block by block, with what the metadata
// say of the wavelength and the anode.
#include <gtest/gtest.h>

#include <random>

#include "core/common/Error.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "profile_fixtures.h"
#include "support_tolerance.h"
#include "test_formats_support.h"

using namespace rp;
using fixtures::TFixture;

namespace {

std::vector<TFixture> AllFixtures() {
    std::vector<TFixture> all = fixtures::InstrumentFixtures();
    for (TFixture& f : fixtures::ColumnTextFixtures()) all.push_back(f);
    return all;
}

}  // namespace

TEST(InstrumentFormats, EachFixtureReadsBackPointByPoint) {
    fixtures::TScratch dir;
    for (const TFixture& f : AllFixtures()) {
        SCOPED_TRACE(f.Name);
        const std::string path = dir.Write(f.Name, f.Bytes);
        const TProfileFormat* row = FormatForReading(path);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Id, f.Format);
        for (size_t b = 0; b < f.Blocks.size(); ++b) {
            SCOPED_TRACE("block " + std::to_string(b + 1));
            const fixtures::TBlock& want = f.Blocks[b];
            TLoadOptions o;
            o.Block = static_cast<int>(b);
            if (!want.Sigma.empty()) o.Columns = {1, 2, 3};
            TLoadedProfile p;
            try {
                p = LoadProfileFile(path, o);
            } catch (const Error& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            EXPECT_EQ(p.Format, f.Format);
            EXPECT_EQ(p.Blocks.size(), f.Blocks.size());
            EXPECT_TRUE(VectorsNear(p.X, want.X, f.Tolerance));
            EXPECT_TRUE(VectorsNear(p.Y, want.Y, f.Tolerance));
            EXPECT_EQ(p.Sigma, want.Sigma);
            EXPECT_NEAR(p.Measurement.Wavelength, f.Wavelength, 1e-5);
            const TAnodeRec* anode = AnodeOf(p.Measurement);
            EXPECT_EQ(anode ? anode->Name : "", f.Anode);
        }
    }
}

TEST(InstrumentFormats, MetadataOfTheMeasurement) {
    fixtures::TScratch dir;
    struct Case {
        TFixture fixture;
        double step;
        const char* date;
        const char* sample;
    } cases[] = {
        {fixtures::BrukerRaw3(), 0.25, "05/12/01 10:00:00", "quartz"},
        {fixtures::BrukerRaw4(), 0.25, "2021-03-04 10:11:12", "quartz"},
        {fixtures::Xrdml(), 0.25, "2020-01-02T03:04:05+01:00", "quartz"},
        {fixtures::Uxd(), 0.25, "", "quartz"},
        {fixtures::Cpi(), 0.25, "1-1-1900", "quartz sample"},
        {fixtures::PhilipsUdf(), 0.25, "", "quartz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.Name);
        TLoadedProfile p = LoadProfileFile(dir.Write(c.fixture.Name, c.fixture.Bytes));
        EXPECT_NEAR(p.Measurement.Step, c.step, 1e-9);
        EXPECT_EQ(p.Measurement.Date, c.date);
        EXPECT_EQ(p.Measurement.Sample, c.sample);
    }
    // A wavelength alone picks its anode; one the table does not hold picks none.
    EXPECT_EQ(AnodeOfWavelength(1.7890)->Name, "Co");
    EXPECT_EQ(AnodeOfWavelength(1.0), nullptr);
    EXPECT_EQ(AnodeOfWavelength(0), nullptr);
}

TEST(InstrumentFormats, BrokenFilesAreRefusedWithTheirReason) {
    fixtures::TScratch dir;
    std::string mca = fixtures::CanberraMca("x.mca", "").Bytes;
    mca[24] = static_cast<char>(0xF0);  // data offset past the end of the file
    mca[25] = static_cast<char>(0x23);
    std::string raw4 = fixtures::BrukerRaw4().Bytes;
    raw4.resize(raw4.size() - 40);  // the last range cut short
    std::string vms = fixtures::Vamas().Bytes;
    vms.resize(vms.size() / 2);
    // Counts cut short in the last range (2 ranges of 21 counts in versions 1 and 4, 1 in 2
    // and 3), and a version 3 file cut inside its range header.
    auto cut = [](std::string bytes, size_t by) { return bytes.substr(0, bytes.size() - by); };
    const std::string raw1 = cut(fixtures::BrukerRaw1().Bytes, 40);
    const std::string raw2 = cut(fixtures::BrukerRaw2().Bytes, 40);
    const std::string raw3 = cut(fixtures::BrukerRaw3().Bytes, 40);
    const std::string raw3Header = fixtures::BrukerRaw3().Bytes.substr(0, 800);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        // A wrong signature: the ones expected, the bytes found, the way to read another kind.
        {"bad.raw", "RAW9 not a scan",
         "«RAW1.01» (3) или «RAW4.00» (4), а в файле «RAW9 no» (52 41 57 39 20 6E 6F)"},
        {"bad2.raw", std::string("\x00\x01RAW", 5), "а в файле «\\x00\\x01RAW» (00 01 52 41 57)"},
        {"bad3.raw", "RAW9 not a scan", "--format"},
        {"cut1.raw", raw1,
         "(Bruker RAW, версия 1) обрывается: в диапазоне 2 объявлено отсчётов: 21, в файле: 11"},
        {"cut2.raw", raw2,
         "(Bruker RAW, версия 2) обрывается: в диапазоне 1 объявлено отсчётов: 21, в файле: 11"},
        {"cut3.raw", raw3,
         "(Bruker RAW, версия 3) обрывается: в диапазоне 1 объявлено отсчётов: 21, в файле: 11"},
        {"cut3h.raw", raw3Header, "(Bruker RAW, версия 3) обрывается в заголовке диапазона 1"},
        {"bad.xrdml", "<?xml version=\"1.0\"?><other/>", "не похож на файл формата"},
        {"bad.rd", std::string(300, 'x'), "не похож на файл формата"},
        {"offset.mca", mca, "не помещаются в файл"},
        {"short.mca", "tiny", "короче 9216 байт"},
        {"cut.raw", raw4,
         "(Bruker RAW 4) обрывается: в диапазоне 2 объявлено отсчётов: 21, в файле: 16"},
        {"cut.vms", vms, "VAMAS"},
        {"bad.cpi", "SIETRONICS XRD SCAN\n", "Sietronics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(c.name, c.bytes);
        try {
            LoadProfileFile(path);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
            EXPECT_NE(m.find(path), std::string::npos) << m;
        }
    }
}

// The columns read are the ones the file names as 2θ and intensities, whatever their order,
// and the reading says which it took.
TEST(InstrumentFormats, ColumnsAreChosenByTheirNames) {
    fixtures::TScratch dir;
    const struct {
        TFixture fixture;
        const char *x, *y;
    } cases[] = {
        {fixtures::Xrdml(), "2Theta", "intensities"},
        {fixtures::XrdmlOmegaFirst(), "2Theta", "intensities"},
        {fixtures::Xrdml10(), "2Theta", "counts"},
        {fixtures::PdCifCountsFirst("_pd_meas_2theta_scan"), "meas_2theta_scan",
         "meas_counts_total"},
        {fixtures::PdCifCountsFirst("_pd_meas_angle_2theta"), "meas_angle_2theta",
         "meas_counts_total"},
        {fixtures::Vamas(), "2theta", "counts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.Name);
        const TLoadedProfile p = LoadProfileFile(dir.Write(c.fixture.Name, c.fixture.Bytes));
        ASSERT_GT(p.XColumn, 0);
        ASSERT_GT(p.YColumn, 0);
        const std::vector<std::string>& names = p.Blocks[0].ColumnNames;
        EXPECT_EQ(names.at(static_cast<size_t>(p.XColumn - 1)), c.x);
        EXPECT_EQ(names.at(static_cast<size_t>(p.YColumn - 1)), c.y);
        EXPECT_DOUBLE_EQ(p.X.front(), fixtures::X(0));
    }
    // Counts first and no column named as the angle: the point index, not the counts, is X.
    const std::string counts =
        "data_x\nloop_\n_pd_meas_counts_total\n_pd_meas_counts_background\n5 1\n7 1\n6 2\n";
    const TLoadedProfile p = LoadProfileFile(dir.Write("counts.cif", counts));
    EXPECT_EQ(p.XColumn, 0);
    EXPECT_EQ(p.Y, (std::vector<double>{5, 7, 6}));
}

// A recursive XML parser would overflow its stack on a file nested tens of thousands deep:
// such a file is refused before it reaches the parser; what stands in comments or CDATA
// does not count.
TEST(InstrumentFormats, XrdmlNestedTooDeepIsRefused) {
    fixtures::TScratch dir;
    const std::string xrdml = fixtures::Xrdml().Bytes;
    const size_t root = xrdml.find("<xrdMeasurement ");
    std::string deep;
    for (int i = 0; i < 30000; ++i) deep += "<a>";
    for (int i = 0; i < 30000; ++i) deep += "</a>";
    const std::string nested = xrdml.substr(0, root) + deep + xrdml.substr(root);
    try {
        LoadProfileFile(dir.Write("deep.xrdml", nested));
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("вложены глубже 256 уровней"), std::string::npos)
            << e.what();
    }
    const std::string quoted = "<!-- " + deep + " --><![CDATA[" + deep + "]]>";
    const TLoadedProfile p = LoadProfileFile(
        dir.Write("comment.xrdml", xrdml.substr(0, root) + quoted + xrdml.substr(root)));
    EXPECT_EQ(p.Count(), static_cast<size_t>(fixtures::kPoints));
}

// Every fixture broken in many ways (bytes changed, cut short, lines doubled): each read
// either gives points or a message; none crashes or fails in another way. Run under the
// sanitizers, this also finds reads past the end of a buffer.
TEST(InstrumentFormats, BrokenFixturesGiveAMessageOrPoints) {
    fixtures::TScratch dir;
    std::mt19937 rng(17);
    for (const TFixture& f : AllFixtures()) {
        SCOPED_TRACE(f.Name);
        for (int round = 0; round < 60; ++round) {
            std::string bytes = f.Bytes;
            std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
            switch (round % 4) {
                case 0:  // a few bytes changed anywhere
                    for (int k = 0; k < 1 + round % 7; ++k)
                        bytes[at(rng)] = static_cast<char>(rng() & 0xFF);
                    break;
                case 1:  // cut short
                    bytes.resize(at(rng));
                    break;
                case 2:  // a piece repeated
                    bytes.insert(at(rng), bytes.substr(at(rng) % bytes.size(), 1 + rng() % 64));
                    break;
                default:  // large values in the binary fields: 0xFF runs
                    for (int k = 0; k < 4; ++k) bytes[at(rng)] = static_cast<char>(0xFF);
            }
            const std::string path = dir.Write(f.Name, bytes);
            for (int block = 0; block < 2; ++block) {
                TLoadOptions o;
                o.Block = block;
                try {
                    const TLoadedProfile p = LoadProfileFile(path, o);
                    EXPECT_EQ(p.X.size(), p.Y.size());
                } catch (const Error&) {
                    // a message: fine
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "round " << round
                                  << ": not a message of the program: " << e.what();
                }
            }
        }
    }
}
