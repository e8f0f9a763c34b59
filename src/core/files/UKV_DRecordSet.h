#pragma once
// The profile record set: a binary profile file presented as a sequence of records that are
// read one at a time, edited, inserted and deleted in place. Each layout is described by
// field descriptors (TKV_DField); every kind also gets the computed fields X (position,
// degrees 2θ) and Y (intensity), so a chart can plot any kind the same way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/max2data.h"

namespace rp {

// ---------------------------------------------------------------------------------------
// File kinds

enum TFileKind : int {
    fkUnknown = 0,
    fkS2D = 1,
    fkS2E = 2,
    fkVP1 = 4,
    fkMP1 = 8,
    fkS2L = 16,
    fkDA1 = 32,
    fkDA2 = 64,
    fkS2S = 128,
    fkDA3 = 256
};

struct TFileKindInfo {
    const char* Extension;  // upper case with the dot
    int Code;
    const char* Name;  // "S2DMode", ...
    bool HasLayout;
};

// The table of kinds, in code order (the unknown kind is not listed).
const std::vector<TFileKindInfo>& FileKinds();
// Kind of a file name by its extension, compared in upper case; 0 for any other.
int FileKindOfName(const std::string& fileName);
// "S2DMode" ... "DA3Mode", "Unknown" for any other code.
std::string FileKindModeName(int kind);
bool FileKindHasLayout(int kind);

// ---------------------------------------------------------------------------------------
// Values

// A field value: empty (never set), Null (no value) or a number.
class TVariant {
  public:
    enum class Type { Empty, Null, Integer, Float };
    TVariant() = default;
    TVariant(int v) : FType(Type::Integer), FInt(v) {}  // NOLINT: implicit by design
    TVariant(long long v) : FType(Type::Integer), FInt(v) {}
    TVariant(double v) : FType(Type::Float), FFloat(v) {}
    static TVariant NullValue() {
        TVariant v;
        v.FType = Type::Null;
        return v;
    }

    Type GetType() const { return FType; }
    bool IsEmpty() const { return FType == Type::Empty; }
    bool IsNull() const { return FType == Type::Null; }
    bool IsNumber() const { return FType == Type::Integer || FType == Type::Float; }
    // Conversions raise ConvertError for an empty or Null value. A float converts to an
    // integer by rounding to the nearest, halves to even.
    long long AsInteger() const;
    double AsFloat() const;
    // Decimal text (integers as they are, floats in the general format); empty for no value.
    std::string AsString(char sep = '.') const;

    bool operator==(const TVariant& o) const;
    bool operator!=(const TVariant& o) const { return !(*this == o); }

  private:
    Type FType = Type::Empty;
    long long FInt = 0;
    double FFloat = 0;
};

// A bookmark: the field values of a record followed by its index.
using TBookmark = std::vector<TVariant>;

// ---------------------------------------------------------------------------------------
// Fields and layouts

// Dataset field types used by the layouts.
enum TKV_DataType : int { dtUnknown = 0, dtSmallint = 2, dtInteger = 3, dtWord = 4, dtBCD = 8 };

// Field flags (a set given as a sum of bit values).
enum TKV_DFieldFlag : int {
    dfReadOnly = 1,    // never written
    dfPhysical = 4,    // may carry the physical value instead of the stored one
    dfCalculated = 8,  // not stored in the file, computed on reading, never written
    dfHidden = 16      // a hidden column in the dataset
};

class TKV_DRecord;
class TKV_DRecordSet;

class TKV_DField {
  public:
    std::string Name;
    TVariant Value;
    TVariant Default;
    int DataType = dtUnknown;
    int Size = 0;       // bytes in the file
    int Precision = 0;  // BCD only
    int Scale = 0;      // BCD only
    int Offset = 0;     // within the record
    int Flags = 0;
    TKV_DRecord* Record = nullptr;

    bool Has(int flag) const { return (Flags & flag) != 0; }
    bool IsReadOnly() const { return Has(dfReadOnly) || Has(dfCalculated); }
    bool IsStored() const { return !Has(dfCalculated); }
};

class TKV_DRecord {
  public:
    // Destroys all fields.
    void Clear();
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TKV_DField* FieldAt(int i) const { return FFields[static_cast<size_t>(i)].get(); }
    // First field named exactly Name; none when there is none.
    TKV_DField* FieldByName(const std::string& name) const;
    int IndexOfField(const std::string& name) const;
    // Sum of the sizes of the stored fields.
    int RecordSize() const;

    // Reads record Index into the fields and Values (Values gets the index in its last
    // element). Missing bytes past the end of the file read as zeros.
    void ReadAt(int index, TRandomFile& file);
    // Writes the fields that are not read-only at record Index (values rounded to 32-bit
    // integers, halves to even, cut to the field width).
    void WriteAt(int index, TRandomFile& file) const;
    // The values record Index would get from ReadAt, without touching the fields.
    void Decode(int index, TRandomFile* file, std::vector<TVariant>& out) const;
    // Computed position and intensity from the stored values of a record (`raw` holds one
    // value per field).
    double CalcWave(const std::vector<TVariant>& raw, int index) const;
    double CalcIntensity(const std::vector<TVariant>& raw) const;
    // Sets every field to its default.
    void ResetToDefaults();

    std::vector<TVariant> Values;
    int Offset = 0;  // of record 0: 0 for the header layout, 32 for the data layout
    int Kind = fkUnknown;
    TKV_DRecord* HeaderRecord = nullptr;
    TKV_DRecordSet* RecordSet = nullptr;

  private:
    friend TKV_DField* AddField(TKV_DRecord&, int, int, int, int, int, int, const std::string&,
                                const TVariant&);
    std::vector<std::unique_ptr<TKV_DField>> FFields;
};

// Adds a field to a record: Offset := the record's size before the addition (the Offset
// argument is not used), Value := Default.
TKV_DField* AddField(TKV_DRecord& record, int dataType, int size, int offset, int precision,
                     int scale, int flags, const std::string& name, const TVariant& def);

// ---------------------------------------------------------------------------------------
// The record set

class TKV_DRecordSet {
  public:
    TKV_DRecordSet();
    ~TKV_DRecordSet();
    TKV_DRecordSet(const TKV_DRecordSet&) = delete;
    TKV_DRecordSet& operator=(const TKV_DRecordSet&) = delete;

    // Opens a file; Options bit value 1 asks for physical values in the dfPhysical fields
    // (the set is then read-only, since writing would store converted values over the raw
    // ones). Never raises: Opened tells whether it worked, OpenError why not (empty for a
    // kind without a layout). A missing file opens as an empty set; an existing file that
    // cannot be written is opened read-only.
    void Open(const std::string& fileName, int options, bool readOnly = false);
    void Close();

    // Header field Size when greater than 0, else 0 (also remembered for SetPosition).
    int RecordCount();
    void GoTo(int index);
    void SetPosition(int index);
    void First();
    void Last();
    void Next();
    void Prior();
    void WriteRecord(int index);
    void Post() { WriteRecord(FRecNo); }
    // Opens a gap at the current record, which keeps its values (records c and c+1 then hold
    // the same values; the caller changes the fields and posts). At or past the end the new
    // record holds the layout's defaults. Creates the file when it does not exist yet.
    void InsertRecord();
    // Removes the current record; the file is not shortened.
    void DeleteRecord();
    TBookmark GetBookmark() const { return FData.Values; }
    void GoToBookmark(const TBookmark& bookmark);
    // Record index held by a bookmark; false when it holds none.
    static bool BookmarkIndex(const TBookmark& bookmark, int& index);

    // The values (one per data field plus the index) of record Index, read without moving
    // the set or touching its fields. False when Index is outside the records.
    bool ReadValues(int index, std::vector<TVariant>& out);
    // Re-reads the header and drops what the read cache holds.
    void Refresh();

    bool Opened() const { return FOpened; }
    bool FileOpen() const { return FFile != nullptr; }
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecNo() const { return FRecNo; }
    int Kind() const { return FKind; }
    int Options() const { return FOptions; }
    const std::string& FileName() const { return FFileName; }
    const std::string& OpenError() const { return FOpenError; }
    // Whether changes can be written (not physical values, not a read-only file).
    bool CanModify() const;
    TKV_DRecord& Header() { return FHeader; }
    TKV_DRecord& Data() { return FData; }
    const TKV_DRecord& Header() const { return FHeader; }
    const TKV_DRecord& Data() const { return FData; }
    // Record count from the header without remembering it.
    int HeaderCount() const;

  private:
    void DefineHeader(int kind);
    void DefineData(int kind);
    void LoadHeader();
    void WriteHeader();
    void CheckModify();
    void CreateDataFile();

    std::unique_ptr<TRandomFile> FFile;
    std::string FFileName, FOpenError;
    bool FOpened = false;
    bool FReadOnly = false;
    int FKind = fkUnknown;
    int FOptions = 0;
    TKV_DRecord FHeader, FData;
    int FRecNo = -1;
    bool FEof = true, FBof = true;
    int FRecordCount = 0;
};

}  // namespace rp
