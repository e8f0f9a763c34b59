#pragma once
// A cursor over the records of a DBF table, and the rules for the values of its fields.
//
// The table itself is an IDbfStore: the list of field descriptors and the records as texts
// (UTF-8, blanks trimmed, "" for an empty value). The GUI binds a store over a DBF file
// (shapelib); TDbfMemoryStore keeps a table in memory.
//
//     rp::TDbfCursor cur;
//     cur.Sep = ',';                           // the user's decimal separator
//     cur.SetStore(&store);                    // opens: browse mode on the first record
//     cur.Edit();
//     cur.SetCellText(cur.FieldIndex("ENERGY"), "8,0478");   // checked and normalised
//     cur.Post();                              // written into the store
//     cur.Insert();  ...  cur.Post();          // a new record at the end of the table
//     cur.Delete();                            // marks the current record deleted
//
// The cursor has one current row (RecNo, 0-based, -1 in an empty table). While inserting,
// the new row is the last one: RowCount() = RecordCount() + 1. Moving to another row posts a
// modified row and drops an unmodified one (CheckBrowseMode). Deleted records stay in the
// table, marked (IsDeleted), as dBase shows them when deleted records are not hidden.
//
// Values: a character field holds up to Width bytes of its code page; a numeric field a
// number with the field's decimals that fits the width; a logical field T, F or empty; a date
// field YYYYMMDD (typed as DD.MM.YYYY, YYYY-MM-DD or YYYYMMDD). A value that does not fit
// raises rp::Error naming the field, and the row keeps its previous text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

enum class TDbfFieldType { Character, Numeric, Logical, Date, Other };

struct TDbfFieldDesc {
    std::string Name;     // as in the file (up to 10 characters)
    char TypeCode = 'C';  // 'C', 'N', 'F', 'L', 'D' or another dBase type (read only)
    int Width = 0;
    int Decimals = 0;

    TDbfFieldType Type() const;
    bool Editable() const { return Type() != TDbfFieldType::Other; }
    // "ENERGY (N 10.4)": the field as messages name it.
    std::string Describe() const;
};

// Byte length of a text in the code page of a table (UTF-8 tables count UTF-8 bytes).
enum class TDbfCodePage { Cp1251, Utf8 };
size_t DbfEncodedLength(std::string_view utf8, TDbfCodePage codePage);

// The text stored for a typed value (numbers with a point, dates YYYYMMDD); raises rp::Error
// when it does not fit the field. `sep` is the decimal separator typed besides the point.
std::string DbfNormalizeValue(const TDbfFieldDesc& f, std::string_view text, char sep,
                              TDbfCodePage codePage = TDbfCodePage::Cp1251);
// The text shown for a stored value: numbers with `sep`, dates as DD.MM.YYYY, other values
// as they are.
std::string DbfDisplayText(const TDbfFieldDesc& f, std::string_view stored, char sep);
// A stored numeric value as a number (false for an empty or unreadable one).
bool DbfNumericValue(std::string_view stored, double& out);

// ---- stores ----------------------------------------------------------------------------

class IDbfStore {
  public:
    virtual ~IDbfStore() = default;
    virtual int FieldCount() const = 0;
    virtual const TDbfFieldDesc& Field(int index) const = 0;
    virtual TDbfCodePage CodePage() const { return TDbfCodePage::Cp1251; }
    virtual int RecordCount() const = 0;
    // Stored text of a field (UTF-8, trimmed; "" = empty).
    virtual std::string Value(int record, int field) const = 0;
    virtual bool IsDeleted(int record) const = 0;
    virtual bool CanModify() const = 0;
    // Writes a whole record (values normalised, one per field); record == RecordCount()
    // appends one. Raises rp::Error when the table cannot be written.
    virtual void WriteRecord(int record, const std::vector<std::string>& values) = 0;
    virtual void MarkDeleted(int record, bool deleted) = 0;
};

class TDbfMemoryStore : public IDbfStore {
  public:
    TDbfMemoryStore() = default;
    explicit TDbfMemoryStore(std::vector<TDbfFieldDesc> fields) : FFields(std::move(fields)) {}

    bool ReadOnly = false;
    void AddRecord(std::vector<std::string> values, bool deleted = false);

    int FieldCount() const override { return int(FFields.size()); }
    const TDbfFieldDesc& Field(int index) const override { return FFields[size_t(index)]; }
    int RecordCount() const override { return int(FRecords.size()); }
    std::string Value(int record, int field) const override;
    bool IsDeleted(int record) const override { return FRecords[size_t(record)].deleted; }
    bool CanModify() const override { return !ReadOnly; }
    void WriteRecord(int record, const std::vector<std::string>& values) override;
    void MarkDeleted(int record, bool deleted) override;
    int Writes() const { return FWrites; }  // WriteRecord calls so far

  private:
    struct Record {
        std::vector<std::string> values;
        bool deleted = false;
    };
    std::vector<TDbfFieldDesc> FFields;
    std::vector<Record> FRecords;
    int FWrites = 0;
};

// ---- cursor ----------------------------------------------------------------------------

class TDbfCursor {
  public:
    enum TState { dsInactive, dsBrowse, dsEdit, dsInsert };

    // What the grid and the navigator bar follow.
    struct Listener {
        std::function<void()> ActiveChanged;      // opened or closed
        std::function<void()> DataChanged;        // records or values changed
        std::function<void()> Scrolled;           // the current row moved
        std::function<void()> EditingChanged;     // browse / edit / insert
        std::function<void(int row)> RowChanged;  // a field of the row being edited was set
    };

    TDbfCursor() = default;
    TDbfCursor(const TDbfCursor&) = delete;
    TDbfCursor& operator=(const TDbfCursor&) = delete;

    char Sep = ',';  // decimal separator of typed and shown numbers

    // Binds a store (not owned) and opens on its first record; null closes (a row being
    // edited is dropped).
    void SetStore(IDbfStore* store);
    IDbfStore* Store() const { return FStore; }
    bool Active() const { return FStore != nullptr; }
    TState State() const { return FState; }
    bool IsEditing() const { return FState == dsEdit || FState == dsInsert; }
    bool CanModify() const;

    int FieldCount() const;
    const TDbfFieldDesc& Field(int index) const;
    int FieldIndex(std::string_view name) const;  // case-insensitive; -1 when none

    int RecordCount() const;
    int RowCount() const;  // the records, and the new row while inserting
    int RecNo() const { return FRow; }
    bool Bof() const { return FRow <= 0; }
    bool Eof() const { return FRow < 0 || FRow >= RowCount() - 1; }
    bool IsDeleted(int row) const;
    bool IsNewRow(int row) const { return FState == dsInsert && row == RowCount() - 1; }

    // Moves (a modified row is posted first, an unmodified one dropped).
    void SetRecNo(int row);
    void First();
    void Prior();
    void Next();
    void Last();

    void Edit();
    void Insert();  // a new, empty row at the end
    void Post();
    void Cancel();
    void Delete();  // marks the current record deleted (cancels an insert)
    void Refresh();
    void CheckBrowseMode();
    bool Modified() const { return FModified; }

    // Text of a cell: the pending value for the row being edited. Display texts use Sep.
    std::string CellText(int row, int field) const;     // stored form
    std::string DisplayText(int row, int field) const;  // as shown
    // Sets a field of the current row from a typed text (enters edit mode when browsing);
    // raises rp::Error when the value does not fit or the field cannot be edited.
    void SetCellText(int field, std::string_view text);

    // The field named `field` (any case) shows its values in other words (a table's fixed notes
    // in the interface language): DisplayText gives `shown` of the stored text, and the shown
    // text typed back leaves the stored value as it is. Null shows the values as stored.
    using TShownText = std::function<std::string(std::string_view stored)>;
    void SetShownText(std::string_view field, TShownText shown);

    void AddListener(const void* owner, Listener l);
    void RemoveListener(const void* owner);

  private:
    void Require(bool active) const;
    void SetState(TState s);
    void Notify(std::function<void()> Listener::*event);
    void LoadPending(int record);
    void FindShownField();

    IDbfStore* FStore = nullptr;
    TState FState = dsInactive;
    int FRow = -1;
    std::vector<std::string> FPending;
    bool FModified = false;
    int FRowBeforeInsert = -1;
    std::vector<std::pair<const void*, Listener>> FListeners;
    std::string FShownName;
    TShownText FShown;
    int FShownField = -1;  // FShownName's index in the store
};

}  // namespace rp
