// The binary kinds through the record set and the dataset cursor over it: the plain load of
// every kind, then a sequence of moves, edits, inserts and deletes chosen by the input, on
// the file in place.
//
// Input: one byte choosing the extension (the four kinds with a layout, a kind without one,
// an unknown extension), one byte of options, one byte counting the operations, the
// operations (two bytes each), then the file's bytes.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "core/files/UKV_DDataSet.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/files/max2data.h"

using namespace rp;

namespace {

const char* const kExt[] = {"in.s2d", "in.da1", "in.da2", "in.da3", "in.s2e", "in.xyz"};

struct Op {
    uint8_t code, arg;
};

void RunRecordSet(const std::string& path, int options, const std::vector<Op>& ops) {
    TKV_DRecordSet rs;
    rs.Open(path, options);
    if (!rs.Opened()) return;
    for (const Op& op : ops) {
        rpfuzz::Reported([&] {
            const int before = rs.RecordCount();
            switch (op.code % 11) {
                case 0:
                    rs.Next();
                    break;
                case 1:
                    rs.Prior();
                    break;
                case 2:
                    rs.First();
                    break;
                case 3:
                    rs.Last();
                    break;
                case 4:
                    rs.GoTo(static_cast<int>(op.arg) - 2);
                    break;
                case 5: {
                    rs.InsertRecord();
                    rpfuzz::Require(rs.RecordCount() == before + 1, "an insert adds one record");
                    TKV_DField* f = rs.Data().FieldAt(op.arg % rs.Data().FieldCount());
                    f->Value = TVariant(static_cast<long long>(op.arg) * 1000 - 7);
                    rs.Post();
                    break;
                }
                case 6:
                    rs.DeleteRecord();
                    rpfuzz::Require(
                        rs.RecordCount() == std::max(0, before - 1) || rs.RecordCount() == before,
                        "a delete removes at most one record");
                    break;
                case 7: {
                    TKV_DField* f = rs.Data().FieldAt(op.arg % rs.Data().FieldCount());
                    f->Value = op.arg & 1 ? TVariant(op.arg * 1.25) : TVariant(-op.arg);
                    rs.Post();
                    break;
                }
                case 8:
                    rs.Refresh();
                    break;
                case 9: {
                    TBookmark b = rs.GetBookmark();
                    if (!b.empty()) rs.GoToBookmark(b);
                    break;
                }
                default: {
                    std::vector<TVariant> values;
                    if (rs.ReadValues(op.arg, values))
                        rpfuzz::Require(
                            values.size() == static_cast<size_t>(rs.Data().FieldCount() + 1),
                            "a row has a value per field and its index");
                    break;
                }
            }
        });
    }
    rs.Close();
}

void RunDataSet(const std::string& path, bool natural, const std::vector<Op>& ops) {
    TKV_DDataSet ds;
    ds.Name = "KVD";
    ds.FileName = path;
    ds.Natural = natural;
    if (!rpfuzz::Reported([&] { ds.Open(); })) return;
    for (const Op& op : ops) {
        rpfuzz::Reported([&] {
            switch (op.code % 10) {
                case 0:
                    ds.Next();
                    break;
                case 1:
                    ds.Prior();
                    break;
                case 2:
                    ds.Last();
                    break;
                case 3:
                    ds.SetRecNo(static_cast<int>(op.arg) - 1);
                    break;
                case 4:
                    ds.Edit();
                    break;
                case 5:
                    ds.Insert();
                    break;
                case 6:
                    if (ds.FieldCount() > 0) {
                        TField& f = ds.Fields(op.arg % ds.FieldCount());
                        if (op.arg & 1)
                            f.SetAsString(std::to_string(op.arg * 37 - 1000));
                        else
                            f.SetText(op.arg & 2 ? "1,5" : "x");
                    }
                    break;
                case 7:
                    ds.Post();
                    break;
                case 8:
                    ds.Delete();
                    break;
                default:
                    ds.Cancel();
                    break;
            }
        });
    }
    // What a grid shows after the edits.
    rpfuzz::Reported([&] {
        for (int row = 0; row < std::min(ds.RowCount(), 8); ++row)
            for (int i = 0; i < ds.FieldCount(); ++i) (void)ds.RowText(row, ds.Fields(i));
    });
    rpfuzz::Reported([&] { ds.Close(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const int ext = in.Byte() % 6;
    const int options = in.Byte();
    std::vector<Op> ops(in.Byte() % 24);
    for (Op& op : ops) op = Op{in.Byte(), in.Byte()};
    // Record counts up to 63: every record costs the same, so larger counts only slow the
    // search (the unit tests read files of 65535 records).
    std::string bytes(in.Rest());
    if (bytes.size() > 4) bytes[4] = static_cast<char>(bytes[4] & 0x3F);
    if (bytes.size() > 5) bytes[5] = 0;
    const std::string path = rpfuzz::ScratchFile(kExt[ext]);

    // The plain load: any kind with a layout reads, the others report; a failure keeps the
    // array as it was.
    rpfuzz::WriteBytes(path, bytes);
    {
        TKV_GetXYBuffer a;
        a.AddXY(1, 2);
        if (!rpfuzz::Reported([&] { LoadBinaryProfile(a, path); }))
            rpfuzz::Require(a.Count() == 1 && a.GetX(0) == 1, "a failed load keeps the array");
        else
            rpfuzz::Require(a.Count() <= kMaxBinaryRecords, "at most 65535 records");
    }

    RunRecordSet(path, options & 1, ops);
    rpfuzz::WriteBytes(path, bytes);
    RunDataSet(path, (options & 2) == 0, ops);
    return 0;
}
