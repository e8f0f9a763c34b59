#pragma once
// The dataset cursor over a profile record set: field definitions built from the layouts,
// field objects (default or declared by a window), navigation, editing with before/after
// events, bookmarks, and one listener interface through which grids, navigator bars and
// data-bound charts follow it. Views read any record by index without moving the cursor
// (RowCount, RowValue, RowText), so a grid reads only the rows it shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/files/UKV_DRecordSet.h"

namespace rp {

class TKV_DDataSet;

// A failure of a dataset operation; the text is prefixed with the dataset's name ("KVD: ...").
class DatabaseError : public Error {
  public:
    using Error::Error;
};

// Raised by a Before... handler to cancel the operation silently (no error box).
class AbortError : public Error {
  public:
    AbortError() : Error("Operation aborted") {}
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum TFieldType : int { ftUnknown = 0, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBCD = 8 };
enum TFieldKind { fkData, fkCalculated };
enum TDataAction { daFail, daAbort, daRetry };

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    int FieldNo = 0;  // 1-based position in the collection
    bool Hidden = false;
    bool ReadOnly = false;
};
using TFieldDefs = std::vector<TFieldDef>;

class TField {
  public:
    TField(const std::string& fieldName, TFieldType dataType, TFieldKind kind = fkData);
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    std::string FieldName;
    std::string DisplayLabel;  // empty: the field name
    int DisplayWidth = 10;
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    TFieldType DataType;
    TFieldKind FieldKind;
    int Size = 0;
    int Precision = 0;
    // Text shown (displayText true) or edited (false); the default text when not set.
    std::function<std::string(TField& sender, bool displayText)> OnGetText;
    // Text entered by the user; the default parses it into the field.
    std::function<void(TField& sender, const std::string& text)> OnSetText;
    std::function<void(TField& sender)> OnChange;

    TKV_DDataSet* DataSet() const { return FDataSet; }
    // Number of the field definition it is bound to (1-based); 0 for a calculated field.
    int FieldNo() const { return FFieldNo; }
    int Index() const { return FIndex; }
    std::string GetDisplayLabel() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }
    bool IsCalculated() const { return FieldKind == fkCalculated; }

    // The value of the active row in the field type's native form (16/32-bit integers;
    // decimal fields carry four decimals), Null when there is none.
    TVariant Value() const;
    bool IsNull() const { return Value().IsEmpty() || Value().IsNull(); }
    long long AsInteger() const;  // 0 when Null
    double AsFloat() const;       // 0 when Null
    std::string AsString() const;
    std::string DisplayText() const;
    std::string Text() const;
    // The value stored in the file for the current record (before the pending edit).
    TVariant OldValue() const;

    // Setting requires edit or insert mode (or the calculation of calculated fields).
    void SetValue(const TVariant& v);
    void SetAsInteger(long long v) { SetValue(TVariant(v)); }
    void SetAsFloat(double v) { SetValue(TVariant(v)); }
    void SetAsString(const std::string& text);  // empty text clears the field
    void SetText(const std::string& text);      // through OnSetText when set
    void Clear() { SetValue(TVariant::NullValue()); }

    // The variant converted to this field's native form.
    TVariant ToNative(const TVariant& v) const;

  private:
    friend class TKV_DDataSet;
    TKV_DDataSet* FDataSet = nullptr;
    int FFieldNo = 0;
    int FIndex = -1;
};

// Observer of a dataset (grid model, navigator bar, data-bound chart).
class IDataSetListener {
  public:
    virtual ~IDataSetListener() = default;
    // Opened or closed.
    virtual void ActiveChanged(TKV_DDataSet& /*ds*/) {}
    // Records or their values changed (open, post, delete, cancel, refresh, bulk moves):
    // views read their rows again.
    virtual void DataSetChanged(TKV_DDataSet& /*ds*/) {}
    // The current record moved.
    virtual void DataSetScrolled(TKV_DDataSet& /*ds*/) {}
    // Browse / edit / insert state changed.
    virtual void EditingChanged(TKV_DDataSet& /*ds*/) {}
    // A field of the row being edited was set (field may be none: the whole row).
    virtual void RecordChanged(TKV_DDataSet& /*ds*/, TField* /*field*/) {}
    // Before posting: controls write any pending input into the fields.
    virtual void UpdateData(TKV_DDataSet& /*ds*/) {}
};

// One change that reached the file: a record posted over its old values, a record inserted,
// a record deleted. The values are those of the record set's data fields as ReadValues gives
// them (the record's index last).
struct TRecordChange {
    enum Kind { Edited, Inserted, Deleted };
    Kind kind = Edited;
    int index = -1;                // the record's index in the file
    std::vector<TVariant> before;  // Edited, Deleted: what the record held
    std::vector<TVariant> after;   // Edited, Inserted: what it holds now
};

// Told of every change the dataset writes (the undo stack, core/files/DataSetUndo.h).
class IDataSetJournal {
  public:
    virtual ~IDataSetJournal() = default;
    virtual void Written(const TRecordChange& change) = 0;
};

using TDataSetNotifyEvent = std::function<void(TKV_DDataSet& dataSet)>;
using TDataSetErrorEvent =
    std::function<void(TKV_DDataSet& dataSet, const Error& e, TDataAction& action)>;

class TKV_DDataSet {
  public:
    TKV_DDataSet();
    virtual ~TKV_DDataSet();
    TKV_DDataSet(const TKV_DDataSet&) = delete;
    TKV_DDataSet& operator=(const TKV_DDataSet&) = delete;

    std::string Name;      // component name; prefixes the dataset's errors
    std::string FileName;  // takes effect at the next open
    bool Natural = true;   // false: physical values in the fields (the set is then read-only)
    bool ReadOnly = false;
    bool HeaderStoreDefs = false;
    bool StoreDefs = false;
    char DecimalSeparator = ',';  // of the default texts of decimal fields

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert,
        BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
        AfterDelete, BeforeScroll, AfterScroll, OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;

    // ---- definitions and fields ----
    const TFieldDefs& FieldDefs() const { return FFieldDefs; }
    const TFieldDefs& HeaderFieldDefs() const { return FHeaderFieldDefs; }
    // Declares a field (as a form does) while the dataset is inactive; declared fields are
    // bound to the definitions by name at open and kept after close. Without declared fields
    // the dataset creates one field per visible definition at open.
    TField& AddField(std::unique_ptr<TField> field);
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField& Fields(int i) const { return *FFields[static_cast<size_t>(i)]; }
    TField* FindField(const std::string& name) const;  // case-insensitive
    TField& FieldByName(const std::string& name) const;

    // ---- state ----
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    // Closing drops a row still being edited (CheckBrowseMode first keeps it).
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }
    bool IsEmpty() const;
    int RecordCount() const;
    // 0-based index of the current record (where a new record goes while inserting), -1 when
    // there is none.
    int RecNo() const;
    void SetRecNo(int index);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    bool Modified() const { return FModified; }
    // Whether changes can be written (an open, writable file or one still to be created).
    bool CanModify() const;

    // ---- navigation and editing ----
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    // Posts a modified row being edited, cancels an unmodified one.
    void CheckBrowseMode();

    // ---- bookmarks ----
    TBookmark GetBookmark() const;  // empty when there is no current record
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;
    // An empty bookmark counts as not given: both missing 0, only b2 missing -1, only b1
    // missing 1; otherwise by the record indices they hold.
    int CompareBookmarks(const TBookmark& b1, const TBookmark& b2) const;

    // ---- rows for views (no cursor move) ----
    // Rows a view shows: the records, plus the new row while inserting.
    int RowCount() const;
    int CurrentRow() const { return RecNo(); }
    bool RowIsNew(int row) const { return FState == dsInsert && row == FInsertPos; }
    TVariant RowValue(int row, const TField& field) const;
    std::string RowText(int row, const TField& field) const;

    // ---- the record set underneath ----
    TKV_DRecordSet* RecordSet() const { return FRecordSet.get(); }
    // A header field's stored value (empty when inactive or unknown).
    TVariant HeaderValue(const std::string& name) const;

    void AddListener(IDataSetListener* l);
    void RemoveListener(IDataSetListener* l);

    // ---- the journal and writing recorded values back (undo and redo) ----
    // The journal told of each posted, inserted and deleted record (not owned; null: none).
    void SetJournal(IDataSetJournal* journal) { FJournal = journal; }
    IDataSetJournal* Journal() const { return FJournal; }
    // Record `index` takes `values` (as the journal recorded them), written at once; a new
    // record with them is inserted at `index` (at the end when index is the record count); the
    // record at `index` is deleted. The cursor goes to that record (or the one taking its
    // place); views are told; no events fire and the journal hears nothing. The dataset must
    // be browsing; a file that cannot be written raises the dataset's error.
    void WriteRecordValues(int index, const std::vector<TVariant>& values);
    void InsertRecordValues(int index, const std::vector<TVariant>& values);
    void DeleteRecordAt(int index);

  protected:
    virtual void PositionAfterOpen() { InternalFirst(); }

  private:
    friend class TField;
    struct TRowBuffer {
        std::vector<TVariant> Values;  // one per field; Empty = not fetched, Null = no value
        TBookmark Bookmark;
        int BookmarkFlag = 4;  // bfCurrent 0, bfBOF 1, bfEOF 2, bfInserted 3, bfNA 4
        int RecordStatus = 0;
        int RecordNumber = -1;
    };

    [[noreturn]] void Fail(const std::string& message) const;
    void CheckActive() const;
    void OpenCursor();
    void InternalOpen();
    void InternalClose();
    void InternalInitFieldDefs();
    void InternalFirst();
    void BindFields();
    void LoadRow(int index, TRowBuffer& buf) const;
    void CalculateFields(TRowBuffer& buf) const;
    void LoadCurrent();
    TRowBuffer* ActiveBuffer() const;
    TVariant GetFieldValue(const TField& field) const;
    void SetFieldValue(TField& field, const TVariant& v);
    void InternalPost();
    void ApplyModifiedFields();
    void CheckRequiredFields();
    void CheckCanModify() const;
    void SetState(TDataSetState s);
    void Fire(const TDataSetNotifyEvent& e);
    template <class F>
    void Notify(F f);
    void ClampPosition();
    void InvalidateRows() const;
    void Record(TRecordChange::Kind kind, int index, std::vector<TVariant> before);
    void AssignStoredValues(const std::vector<TVariant>& values);
    void AfterRestore(int index);
    // Writing recorded values back needs a browsing, writable dataset and a record at `index`
    // (or, for a new record, a place: at most the record count).
    void CheckCanRestore(int index, bool newRecord) const;

    std::unique_ptr<TKV_DRecordSet> FRecordSet;
    TFieldDefs FFieldDefs, FHeaderFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    bool FDefaultFields = false;
    TDataSetState FState = dsInactive;
    int FCur = -1;
    int FInsertPos = -1;
    bool FBof = true, FEof = true;
    bool FModified = false;
    TRowBuffer FCurBuf, FEditBuf;
    std::vector<TField*> FModifiedFields;
    std::vector<IDataSetListener*> FListeners;
    IDataSetJournal* FJournal = nullptr;
    // Views' reads: the row buffer standing in for the active one, and the last row read.
    mutable const TRowBuffer* FDisplayBuf = nullptr;
    mutable TRowBuffer* FCalcBuf = nullptr;
    mutable TRowBuffer FRowCache;
    mutable int FRowCacheIndex = -1;
};

}  // namespace rp
