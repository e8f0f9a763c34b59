#pragma once
// TVKDBF: a DBF table file opened by name for the record cursor (rp::TDbfCursor,
// crystallography/DbfTable.h), read and written through shapelib's DBF functions.
//
//     rpgui::TVKDBF table;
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
// header. Texts are Windows-1251 unless the table declares UTF-8 (its .cpg file or code
// page); reading also accepts UTF-8 in a Windows-1251 table. Records marked deleted are
// shown (and reported by IsDeleted); the file is never created when it is missing.
#include <string>
#include <vector>

#include "core/crystallography/DbfTable.h"

namespace rpgui {

class TVKDBF : public rp::IDbfStore {
  public:
    TVKDBF();
    ~TVKDBF() override;
    TVKDBF(const TVKDBF&) = delete;
    TVKDBF& operator=(const TVKDBF&) = delete;

    // ---- settings (those of the line table window by default) ----
    std::string FileName;
    bool ReadWrite = true;
    bool Exclusive = true;  // exclusive lock; otherwise a shared one
    int WaitBusy = 3000;    // ms to wait for a lock held by another window or program

    void Open();
    void Close();
    bool Active() const { return FHandle != nullptr; }

    // ---- rp::IDbfStore ----
    int FieldCount() const override { return int(FFields.size()); }
    const rp::TDbfFieldDesc& Field(int index) const override { return FFields[size_t(index)]; }
    rp::TDbfCodePage CodePage() const override { return FCodePage; }
    int RecordCount() const override { return FRecords; }
    std::string Value(int record, int field) const override;
    bool IsDeleted(int record) const override;
    bool CanModify() const override { return Active() && ReadWrite; }
    void WriteRecord(int record, const std::vector<std::string>& values) override;
    void MarkDeleted(int record, bool deleted) override;

  private:
    void Check(int record) const;
    [[noreturn]] void WriteFailed() const;
    std::string Encode(const std::string& utf8) const;

    void* FHandle = nullptr;  // DBFHandle
    int FLockFd = -1;
    int FRecords = 0;
    std::vector<rp::TDbfFieldDesc> FFields;
    rp::TDbfCodePage FCodePage = rp::TDbfCodePage::Cp1251;
};

}  // namespace rpgui
