// Binary profile files whose header claims many records, most or all of them past the end of
// the file: the loaders (by extension, the record set's plain load), the dataset cursor as a
// data window opens it (last rows of the grid), and a save of what was read, read again.
//
// Input: one byte choosing the kind (.s2d, .da1, .da2, .da3), one byte of switches (bits 0 and
// 7 both set: a count at or near 65535; bit 1: a header cut short; bit 2: the signature as the
// input has it; bits 3 to 6: which path a file of the largest counts takes), two bytes of the
// record count, then the header's other bytes and the records that are there.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "core/files/UKV_DDataSet.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/files/max2data.h"
#include "core/formats/ProfileFormats.h"

using namespace rp;

namespace {

const char* const kExt[] = {".s2d", ".da1", ".da2", ".da3"};

bool Large(int flags) {
    return (flags & 0x81) == 0x81;
}

// The file: the kind's signature unless the input asks otherwise, the record count at
// offset 4, then the input's bytes.
std::string MakeFile(rpfuzz::Bytes& in, int flags) {
    // Mostly counts of a few hundred records; with bits 0 and 7 at and near the largest count.
    int count = in.Word();
    count = Large(flags) ? 65535 - count % 64 : count % 512;
    std::string bytes(in.Rest());
    if (bytes.size() < 32) bytes.resize(flags & 2 ? bytes.size() : 32, '\0');
    if (bytes.size() >= 6) {
        if (!(flags & 4)) {
            bytes[0] = 0x52;
            bytes[1] = 0x32;
        }
        bytes[4] = static_cast<char>(count & 0xFF);
        bytes[5] = static_cast<char>(count >> 8);
    }
    return bytes;
}

bool Finite(const TKV_GetXY& a) {
    for (int i = 0; i < a.Count(); ++i)
        if (!std::isfinite(a.GetX(i)) || !std::isfinite(a.GetY(i))) return false;
    return true;
}

using TLoader = void (*)(TKV_GetXY&, const std::string&);

void ByRecordSet(TKV_GetXY& a, const std::string& path) {
    LoadBinaryProfile(a, path);
}
void ByExtension(TKV_GetXY& a, const std::string& path) {
    LoadByExtension(a, path);
}

void CheckLoad(const std::string& path, TLoader load, int& count, bool saveBack) {
    TKV_GetXYBuffer a;
    a.AddXY(1, 2);
    if (!rpfuzz::Reported([&] { load(a, path); })) {
        rpfuzz::Require(a.Count() == 1 && a.GetX(0) == 1, "a failed load keeps the array");
        return;
    }
    rpfuzz::Require(a.Count() <= kMaxBinaryRecords, "at most 65535 records");
    rpfuzz::Require(Finite(a), "finite positions and intensities");
    rpfuzz::Require(count < 0 || a.Count() == count, "the loaders read the same records");
    count = a.Count();

    // What was read saves in its own kind (or the save reports why not) and reads again.
    if (!saveBack) return;
    const std::string copy = rpfuzz::ScratchFile("copy" + path.substr(path.rfind('.')));
    if (!rpfuzz::Reported([&] { SaveByExtension(a, copy); })) return;
    TKV_GetXYBuffer b;
    if (rpfuzz::Reported([&] { LoadBinaryProfile(b, copy); }))
        rpfuzz::Require(b.Count() == a.Count(), "a saved profile reads back whole");
}

void CheckDataSet(const std::string& path) {
    TKV_DDataSet ds;
    ds.Name = "KVD";
    ds.FileName = path;
    if (!rpfuzz::Reported([&] { ds.Open(); })) return;
    rpfuzz::Reported([&] {
        rpfuzz::Require(ds.RecordCount() <= kMaxBinaryRecords, "at most 65535 rows");
        ds.Last();
        // The rows a grid scrolled to the end shows.
        for (int row = std::max(0, ds.RowCount() - 4); row < ds.RowCount(); ++row)
            for (int i = 0; i < ds.FieldCount(); ++i) (void)ds.RowText(row, ds.Fields(i));
        ds.First();
        ds.Close();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const int kind = in.Byte() % 4;
    const int flags = in.Byte();
    const std::string path = rpfuzz::ScratchFile(std::string("counts") + kExt[kind]);
    rpfuzz::WriteBytes(path, MakeFile(in, flags));

    // Each path over a file of the largest counts takes a good part of a second under the
    // sanitizers: such a file goes through one of them, chosen by the input, and is not saved
    // back.
    const bool large = Large(flags);
    const int path3 = ((flags >> 3) & 0x0F) % 3;
    int count = -1;
    if (!large || path3 == 0) CheckLoad(path, ByRecordSet, count, !large);
    if ((!large || path3 == 1) && HasReaderForExtension(path))
        CheckLoad(path, ByExtension, count, !large);
    if (!large || path3 == 2) CheckDataSet(path);
    return 0;
}
