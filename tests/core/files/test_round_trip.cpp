// Every format the program writes, read back through every core reader that takes it: the
// readers by extension (text formats and the .da3 and .s2d loaders), the binary file classes
// and the record set. Each gives the points written, within what the format stores.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/common/FileUtil.h"
#include "core/files/TextFormats.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/files/max2data.h"
#include "core/formats/ProfileFormats.h"
#include "support_error.h"
#include "support_scratch.h"
#include "support_written_formats.h"

using namespace rp;

namespace {

// The binary file classes: position and intensity of every record as a window of the
// program would take them (.da3 with its multiplier).
void ReadThroughFileClasses(TKV_GetXY& out, const std::string& path) {
    std::unique_ptr<TFile_S2D> f;
    switch (FileKindOfName(path)) {
        case fkS2D:
            f = std::make_unique<TFile_S2D>();
            break;
        case fkDA1:
            f = std::make_unique<TFile_DA1>();
            break;
        case fkDA2:
            f = std::make_unique<TFile_DA2>();
            break;
        case fkDA3:
            f = std::make_unique<TFile_DA3>();
            break;
        default:
            return;
    }
    f->OpenFile(path, TOpenMode::ReadOnly);
    out.Clear();
    for (int i = 0; i < f->RecCount(); ++i) {
        f->ReadRecord(i);
        out.AddXY(f->GetWave(), f->GetIntNormal());
    }
}

struct Reader {
    const char* name;
    std::function<bool(const std::string& path)> reads;
    std::function<void(TKV_GetXY&, const std::string& path)> read;
};

const Reader kReaders[] = {
    {"readers by extension", [](const std::string& p) { return HasReaderForExtension(p); },
     [](TKV_GetXY& a, const std::string& p) { LoadByExtension(a, p); }},
    {"file classes",
     [](const std::string& p) {
         const int k = FileKindOfName(p);
         return k == fkS2D || k == fkDA1 || k == fkDA2 || k == fkDA3;
     },
     ReadThroughFileClasses},
    {"record set", [](const std::string& p) { return FileKindHasLayout(FileKindOfName(p)); },
     [](TKV_GetXY& a, const std::string& p) { LoadBinaryProfile(a, p); }},
};

// Formats written for other programs that no reader of the program takes yet.
bool NotReadYet(const std::string& ext) {
    return ext == ".dat" || ext == ".tf2" || ext == ".tf3";
}

}  // namespace

TEST(RoundTrip, EveryWrittenFormatThroughEveryReaderThatTakesIt) {
    const ScratchDir dir;
    TKV_GetXYBuffer written;
    FillRoundTripProfile(written);
    for (const WrittenFormat& f : WrittenFormats()) {
        SCOPED_TRACE(f.ext);
        const std::string path = dir.File("p" + f.ext);
        ASSERT_EQ(ErrorText([&] { SaveByExtension(written, path); }), kNoError);
        int readers = 0;
        for (const Reader& r : kReaders) {
            if (!r.reads(path)) continue;
            ++readers;
            TKV_GetXYBuffer back("before");
            back.AddXY(1, 1);
            ASSERT_EQ(ErrorText([&] { r.read(back, path); }), kNoError) << r.name;
            EXPECT_EQ(ProfileDifference(written, back, f), "") << r.name;
        }
        EXPECT_TRUE(readers > 0 || NotReadYet(f.ext)) << "no reader takes the format";
    }
}
