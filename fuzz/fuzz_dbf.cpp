// The DBF table files of the line-table window and the batch tool: any bytes as a .dbf file,
// opened through the core's DBF file (shapelib underneath) for reading and for writing, every
// value read and shown through the record cursor, then a record edited, appended and deleted.
#include <algorithm>

#include "FuzzSupport.h"
#include "core/crystallography/DbfTable.h"
#include "core/dbf/DbfFile.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const int edits = in.Byte();
    const std::string path = rpfuzz::ScratchFile("table.dbf");
    rpfuzz::WriteBytes(path, in.Rest());

    TDbfFile table;
    table.FileName = path;
    table.ReadWrite = edits & 1;
    table.WaitBusy = 0;
    if (!rpfuzz::Reported([&] { table.Open(); })) {
        rpfuzz::Require(!table.Active(), "a table that fails to open is closed");
        return 0;
    }
    TDbfCursor cursor;
    cursor.SetStore(&table);
    const int rows = std::min(cursor.RowCount(), 64);
    for (int r = 0; r < rows; ++r) {
        (void)cursor.IsDeleted(r);
        for (int f = 0; f < cursor.FieldCount(); ++f) {
            (void)cursor.CellText(r, f);
            (void)cursor.DisplayText(r, f);
            (void)table.Field(f).Describe();
        }
    }
    if (table.CanModify() && cursor.FieldCount() > 0) {
        const int f = (edits >> 1) % cursor.FieldCount();
        rpfuzz::Reported([&] {
            cursor.Last();
            cursor.Edit();
            cursor.SetCellText(f, edits & 2 ? "1,5" : "Kα1");
            cursor.Post();
        });
        rpfuzz::Reported([&] {
            cursor.Insert();
            cursor.SetCellText(f, edits & 4 ? "20240131" : "12");
            cursor.Post();
        });
        rpfuzz::Reported([&] {
            cursor.First();
            cursor.Delete();
        });
        cursor.Cancel();
    }
    cursor.SetStore(nullptr);
    table.Close();
    return 0;
}
