#pragma once
// TDbfFile: a DBF table file opened by name as the store of the record cursor
// (rp::TDbfCursor, core/crystallography/DbfTable.h), read and written through shapelib's DBF
// functions. The line-table window edits through it, the batch tool and the fuzz harness
// read through it.
//
//     rp::TDbfFile table;
//     table.FileName = "system/lineall.dbf";
//     table.Open();                 // raises rp::InOutError: missing, busy, not a DBF table
//     cursor.SetStore(&table);      // records and fields for the grid and the navigator
//     ...
//     cursor.SetStore(nullptr);
//     table.Close();                // also done by the destructor
//
// Exclusive sharing takes an exclusive advisory lock (flock) on the file for as long as it is
// open, so a second window or program that opens it exclusively (or shared, as the batch tool
// does) fails; opening waits up to WaitBusy milliseconds for a lock held elsewhere.
// Every posted record and deletion mark is written at once, with the record count of the
// header. Records marked deleted are shown (and reported by IsDeleted); the file is never
// created when it is missing.
//
// Code pages, one rule for every reader: a text is read as UTF-8 when its bytes are valid
// UTF-8, else as Windows-1251 (so a table written by another program in either reads
// right); texts are written in the table's declared code page, UTF-8 when its .cpg file or
// its code-page byte says so, else Windows-1251.
#include <string>
#include <vector>

#include "core/crystallography/DbfTable.h"

namespace rp {

class TDbfFile : public IDbfStore {
  public:
    TDbfFile();
    ~TDbfFile() override;
    TDbfFile(const TDbfFile&) = delete;
    TDbfFile& operator=(const TDbfFile&) = delete;

    // ---- settings (those of the line table window by default) ----
    std::string FileName;
    bool ReadWrite = true;
    bool Exclusive = true;  // exclusive lock; otherwise a shared one
    int WaitBusy = 3000;    // ms to wait for a lock held by another window or program

    void Open();
    void Close();
    bool Active() const { return FHandle != nullptr; }

    // ---- IDbfStore ----
    int FieldCount() const override { return int(FFields.size()); }
    const TDbfFieldDesc& Field(int index) const override { return FFields[size_t(index)]; }
    TDbfCodePage CodePage() const override { return FCodePage; }
    int RecordCount() const override { return FRecords; }
    std::string Value(int record, int field) const override;
    bool IsDeleted(int record) const override;
    bool CanModify() const override { return Active() && ReadWrite; }
    void WriteRecord(int record, const std::vector<std::string>& values) override;
    void MarkDeleted(int record, bool deleted) override;

  private:
    int LockFile(const std::string& name) const;
    void Check(int record) const;
    [[noreturn]] void WriteFailed() const;
    std::string Encode(const std::string& utf8) const;

    void* FHandle = nullptr;  // DBFHandle
    int FLockFd = -1;
    int FRecords = 0;
    std::vector<TDbfFieldDesc> FFields;
    TDbfCodePage FCodePage = TDbfCodePage::Cp1251;
};

}  // namespace rp
