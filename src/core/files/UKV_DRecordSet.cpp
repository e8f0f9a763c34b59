/*
 * Reads and writes binary profile files: a 32-byte header followed by fixed-size records. The
 * extension selects a file kind, and the kind selects the header and record layouts, which drive
 * both decoding into field values and encoding back into bytes. The header's Size field is the
 * record count, so inserting and deleting shift record bytes in place and then rewrite the header.
 * Navigation, insertion and deletion share one cursor with its two end flags, while reading by
 * index leaves it alone. A set must be opened first; the loader at the end does so to copy
 * computed X and Y values into a point list.
 */
#include "core/files/UKV_DRecordSet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"

namespace fs = std::filesystem;

namespace rp {

// ---- file kinds ----

const std::vector<TFileKindInfo>& FileKinds() {
    // Extensions are stored in capitals with their dot, because FileKindOfName compares after
    // converting to capitals. Kinds whose last value is false are recognised by name, but Open
    // refuses them for want of a layout.
    static const std::vector<TFileKindInfo> kinds = {
        {".S2D", fkS2D, "S2DMode", true},  {".S2E", fkS2E, "S2EMode", false},
        {".VP1", fkVP1, "VP1Mode", false}, {".MP1", fkMP1, "MP1Mode", false},
        {".S2L", fkS2L, "S2LMode", false}, {".DA1", fkDA1, "DA1Mode", true},
        {".DA2", fkDA2, "DA2Mode", true},  {".S2S", fkS2S, "S2SMode", false},
        {".DA3", fkDA3, "DA3Mode", true},
    };
    return kinds;
}

int FileKindOfName(const std::string& fileName) {
    size_t slash = fileName.find_last_of("/\\");
    size_t dot = fileName.rfind('.');
    // A dot before the last separator belongs to a directory: "a.da1/scan" has no extension and
    // gives fkUnknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fkUnknown;
    std::string ext = fileName.substr(dot);
    // Converts only ASCII letters, so the result does not depend on the locale.
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const TFileKindInfo& k : FileKinds())
        if (ext == k.Extension) return k.Code;
    return fkUnknown;
}

std::string FileKindModeName(int kind) {
    for (const TFileKindInfo& k : FileKinds())
        if (k.Code == kind) return k.Name;
    return "Unknown";
}

bool FileKindHasLayout(int kind) {
    for (const TFileKindInfo& k : FileKinds())
        if (k.Code == kind) return k.HasLayout;
    return false;
}

// ---- values ----

namespace {

// Shared end of the numeric conversions for Empty and Null values; being noreturn, it lets their
// default branches go without a return.
[[noreturn]] void NoValue() {
    throw ConvertError(Tr("Значение не задано"));
}

}  // namespace

long long TVariant::AsInteger() const {
    switch (FType) {
        case Type::Integer:
            return FInt;
        case Type::Float:
            // The limit lies just below 2^63 (about 9.223e18), so rounding to 64 bits cannot
            // overflow; NaN and infinities are refused by the first test.
            if (!std::isfinite(FFloat) || std::fabs(FFloat) >= 9.2e18)
                throw ConvertError("Invalid floating point operation");
            return RoundToInt64(FFloat);
        default:
            NoValue();
    }
}

double TVariant::AsFloat() const {
    switch (FType) {
        case Type::Integer:
            return static_cast<double>(FInt);
        case Type::Float:
            return FFloat;
        default:
            NoValue();
    }
}

// Unlike the numeric conversions, a value that holds no number gives empty text here instead of an
// exception.
std::string TVariant::AsString(char sep) const {
    switch (FType) {
        case Type::Integer:
            return std::to_string(FInt);
        case Type::Float:
            return FormatGeneral(FFloat, sep);
        default:
            return std::string();
    }
}

// Two integers compare exactly; a mixed pair compares as doubles, so integer 1 equals float 1.0.
// Values without a number are equal only when their types match, so Empty differs from Null.
bool TVariant::operator==(const TVariant& o) const {
    if (IsNumber() && o.IsNumber()) {
        if (FType == Type::Integer && o.FType == Type::Integer) return FInt == o.FInt;
        return AsFloat() == o.AsFloat();
    }
    return FType == o.FType;
}

// ---- fields and records ----

TKV_DField* AddField(TKV_DRecord& record, int dataType, int size, int /*offset*/, int precision,
                     int scale, int flags, const std::string& name, const TVariant& def) {
    auto f = std::make_unique<TKV_DField>();
    f->Name = name;
    f->DataType = dataType;
    f->Size = size;
    f->Precision = precision;
    f->Scale = scale;
    f->Flags = flags;
    // The offset is the total size of the stored fields added so far, so the order of the AddField
    // calls is the byte layout of the file. Inserting a field in the middle moves all stored
    // fields after it.
    f->Offset = record.RecordSize();
    f->Default = def;
    f->Value = def;
    f->Record = &record;
    record.FFields.push_back(std::move(f));
    // The record owns the field through a unique_ptr, so this pointer survives later additions and
    // stays valid until Clear.
    return record.FFields.back().get();
}

void TKV_DRecord::Clear() {
    FFields.clear();
    Values.clear();
}

// Matches case exactly and returns null when the name is absent.
TKV_DField* TKV_DRecord::FieldByName(const std::string& name) const {
    for (const auto& f : FFields)
        if (f->Name == name) return f.get();
    return nullptr;
}

int TKV_DRecord::IndexOfField(const std::string& name) const {
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->Name == name) return static_cast<int>(i);
    return -1;
}

// Counts only stored fields, so computed ones can be added to a layout without changing the record
// length in the file.
int TKV_DRecord::RecordSize() const {
    int sum = 0;
    for (const auto& f : FFields)
        if (f->IsStored()) sum += f->Size;
    return sum;
}

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A field the layout lacks, or one without a number, counts as 0, so the formulas need no checks
// of their own.
double RawOf(const TKV_DRecord& rec, const std::vector<TVariant>& raw, const char* name) {
    int i = rec.IndexOfField(name);
    if (i < 0 || !raw[static_cast<size_t>(i)].IsNumber()) return 0;
    return raw[static_cast<size_t>(i)].AsFloat();
}

double HeaderOf(const TKV_DRecord* header, const char* name) {
    if (!header) return 0;
    TKV_DField* f = header->FieldByName(name);
    return f && f->Value.IsNumber() ? f->Value.AsFloat() : 0;
}

// The index is widened to 64 bits before multiplying, so a large index cannot overflow int. With
// data starting at 32 and 16-byte records, index 3 gives 80.
uint64_t RecordOffset(const TKV_DRecord& rec, int index, const std::string& file) {
    long long off = rec.Offset + static_cast<long long>(index) * rec.RecordSize();
    if (off < 0) throw InOutError(Tr("Неверный номер записи %1 в файле \"%2\"", index, file));
    return static_cast<uint64_t>(off);
}

}  // namespace

// Fills `out` with one value per field plus the record index at the end, without touching Values
// or the fields' own values; that is what lets ReadValues serve rows without disturbing the
// cursor.
void TKV_DRecord::Decode(int index, TRandomFile* file, std::vector<TVariant>& out) const {
    size_t n = FFields.size();
    out.assign(n + 1, TVariant());
    int size = RecordSize();
    // Short records avoid a heap allocation on each read; the header takes 32 bytes and the data
    // records at most 16.
    unsigned char stackBuf[64];
    std::vector<unsigned char> heapBuf;
    unsigned char* buf = stackBuf;
    if (size > static_cast<int>(sizeof stackBuf)) {
        heapBuf.resize(static_cast<size_t>(size));
        buf = heapBuf.data();
    }
    // Without a file the zeroed buffer is decoded, so stored fields come out as 0.
    std::memset(buf, 0, static_cast<size_t>(size));
    if (file && size > 0)
        file->ReadAt(RecordOffset(*this, index, file->Name()), buf, static_cast<size_t>(size));
    for (size_t i = 0; i < n; ++i) {
        const TKV_DField& f = *FFields[i];
        if (!f.IsStored()) {
            // A placeholder that keeps positions in step with the fields; X, Y and a computed WAVE
            // get their values in the second pass.
            out[i] = TVariant(0);
            continue;
        }
        const unsigned char* p = buf + f.Offset;
        uint32_t v = 0;
        // Bytes are stored lowest first: E8 03 becomes 0x03E8, which is 1000.
        for (int k = 0; k < f.Size && k < 4; ++k) v |= static_cast<uint32_t>(p[k]) << (8 * k);
        // One- and two-byte types are unsigned; the remaining types are read as signed 32-bit, so
        // FF FF FF FF gives -1.
        switch (f.DataType) {
            case dtSmallint:
                out[i] = TVariant(static_cast<int>(v & 0xFF));
                break;
            case dtWord:
                out[i] = TVariant(static_cast<int>(v & 0xFFFF));
                break;
            default:
                out[i] = TVariant(static_cast<long long>(static_cast<int32_t>(v)));
                break;
        }
    }
    // Computed values come from the stored ones (a physical WAVE does not feed X).
    bool physical = RecordSet && (RecordSet->Options() & 1);
    // Looks for a computed field first, so that plain records such as the header skip the copy of
    // their values.
    bool anyComputed = false;
    for (size_t i = 0; i < n && !anyComputed; ++i)
        anyComputed = FFields[i]->Has(dfCalculated) || (physical && FFields[i]->Has(dfPhysical));
    if (anyComputed) {
        // The formulas read this copy because `out` is overwritten as the loop runs. For an fkS2D
        // record storing WAVE 1540000, the physical WAVE becomes 1.54; X must start from 1540000
        // again, or it would be scaled twice.
        std::vector<TVariant> raw(out.begin(), out.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            const TKV_DField& f = *FFields[i];
            if (!(f.Has(dfCalculated) || (physical && f.Has(dfPhysical)))) continue;
            std::string up = Upper(f.Name);
            if (up == "X" || up == "WAVE")
                out[i] = TVariant(CalcWave(raw, index));
            else if (up == "Y")
                out[i] = TVariant(CalcIntensity(raw));
        }
    }
    // The index goes last, where BookmarkIndex looks for it.
    out[n] = TVariant(index);
}

// Updates both copies of the record: Values and each field's Value. WriteAt later takes its
// numbers from the fields.
void TKV_DRecord::ReadAt(int index, TRandomFile& file) {
    Decode(index, &file, Values);
    for (size_t i = 0; i < FFields.size(); ++i) FFields[i]->Value = Values[i];
}

void TKV_DRecord::WriteAt(int index, TRandomFile& file) const {
    int size = RecordSize();
    if (size <= 0) return;
    uint64_t offset = RecordOffset(*this, index, file.Name());
    std::vector<unsigned char> buf(static_cast<size_t>(size));
    // Read-only stored fields keep the bytes they have.
    file.ReadAt(offset, buf.data(), buf.size());
    for (const auto& fp : FFields) {
        const TKV_DField& f = *fp;
        if (f.IsReadOnly() || f.Size <= 0) continue;
        // A missing or oversized value throws before the file is written, so a rejected record
        // leaves its old bytes whole.
        if (!f.Value.IsNumber()) throw ConvertError(Tr("Поле '%1' должно иметь значение", f.Name));
        long long v = f.Value.AsInteger();
        if (v < INT32_MIN || v > INT32_MAX)
            throw ConvertError(Tr("Значение %1 не помещается в поле '%2'", v, f.Name));
        // Mirrors Decode: the value is cut into bytes, lowest first, at the field's offset.
        uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
        for (int k = 0; k < f.Size && k < 4; ++k)
            buf[static_cast<size_t>(f.Offset + k)] = static_cast<unsigned char>(u >> (8 * k));
    }
    file.WriteAt(offset, buf.data(), buf.size());
}

double TKV_DRecord::CalcWave(const std::vector<TVariant>& raw, int index) const {
    switch (Kind) {
        case fkS2D:
            return RawOf(*this, raw, "WAVE") * 1e-6;
        case fkDA1: {
            // Positions are not stored for this kind but spread evenly from the header's range.
            // With WMIN 10000, WMAX 20000 and 100 records, index 50 gives 15.0 and the last one,
            // index 99, gives 19.9. Since the divisor is the record count, inserting or deleting a
            // record changes the step; max() keeps an empty file from dividing by zero.
            double wmin = HeaderOf(HeaderRecord, "WMIN"), wmax = HeaderOf(HeaderRecord, "WMAX");
            int n = RecordSet ? RecordSet->HeaderCount() : 0;
            return (wmin + (wmax - wmin) * index / std::max(n, 1)) * 0.001;
        }
        case fkDA2:
        case fkDA3:
            return RawOf(*this, raw, "WAVE") * 0.001;
        default:
            return 1.1;
    }
}

double TKV_DRecord::CalcIntensity(const std::vector<TVariant>& raw) const {
    switch (Kind) {
        case fkS2D: {
            // Counts per second of the record's exposure (milliseconds); a record without an
            // exposure gives its counts as they are (as the file classes read it).
            const double time = RawOf(*this, raw, "TIME");
            const double counts = RawOf(*this, raw, "INTENS");
            // 500 counts over a TIME of 2000 give 250 per second; the test also keeps a zero time
            // out of the division.
            return time > 0 ? counts * 1000 / time : counts;
        }
        case fkDA1:
        case fkDA2:
            return RawOf(*this, raw, "INTENS");
        case fkDA3:
            // The stored intensity is in thousandths and multiplied by the record's own factor:
            // INTENS 2500 with MULT 4 gives 10.
            return RawOf(*this, raw, "INTENS") * 0.001 * RawOf(*this, raw, "MULT");
        default:
            return 1.1;
    }
}

void TKV_DRecord::ResetToDefaults() {
    for (size_t i = 0; i < FFields.size(); ++i) {
        FFields[i]->Value = FFields[i]->Default;
        // Values may be shorter than the field list, hence the check; its last element, the record
        // index, is left as it was.
        if (i < Values.size()) Values[i] = FFields[i]->Default;
    }
}

// ---- record set ----

TKV_DRecordSet::TKV_DRecordSet() {
    // Decoding reaches the options and the record count through these back pointers, so they must
    // be set before a record is read.
    FHeader.RecordSet = this;
    FData.RecordSet = this;
}

TKV_DRecordSet::~TKV_DRecordSet() {
    // An exception leaving a destructor would end the program, so it is caught here.
    try {
        Close();
    } catch (...) {
        // Closing a file we only read or wrote in place: nothing is pending.
    }
}

void TKV_DRecordSet::Close() {
    FOpened = false;
    FRecNo = -1;
    FEof = FBof = true;
    if (FFile) {
        // Ownership moves to a local first, so the set no longer holds the file even if closing it
        // throws.
        std::unique_ptr<TRandomFile> f = std::move(FFile);
        f->Close();
    }
}

// Both layouts add up to exactly 32 bytes, which is where DefineData places the first record. A
// change to a field's type or to the list must keep that sum, or header and data would overlap or
// drift apart.
void TKV_DRecordSet::DefineHeader(int kind) {
    FHeader.Clear();
    FHeader.Offset = 0;
    const int W = dtWord, I = dtInteger, S = dtSmallint;
    auto add = [&](const char* name, int type, long long def) {
        int size = type == W ? 2 : type == I ? 4 : 1;
        AddField(FHeader, type, size, 0, 0, 0, 0, name, TVariant(def));
    };
    if (kind == fkS2D) {
        add("CS", W, 12882);
        add("VER", W, 512);
        add("Size", W, 0);
        add("ANOD", S, 0);
        add("U", W, 35);
        add("MAXP", W, 0);
        add("OPT", W, 0);
        add("CSUM", W, 0);
        add("WMIN", I, 0);
        add("WMAX", I, 0);
        add("IMAX", I, 0);
        add("KRYST", S, 0);
        add("REZERV", W, 0);
        add("OFFSD", W, 32);
    } else if (kind == fkDA1 || kind == fkDA2 || kind == fkDA3) {
        add("CS", W, 12882);
        add("VER", W, 512);
        add("Size", W, 0);
        add("ANOD", S, 0);
        add("U", W, 10);
        add("OPT", W, 0);
        add("CSUM", W, 0);
        add("WMIN", W, 0);
        add("WMAX", W, 0);
        add("IMAX", I, 0);
        add("TIME", W, 0);
        add("PSI", W, 0);
        add("FI", W, 0);
        add("REZ1", S, 0);
        add("REZERV", W, 0);
        add("OFFSD", W, 32);
    }
    // One place more than there are fields, for the record index that Decode appends.
    FHeader.Values.assign(static_cast<size_t>(FHeader.FieldCount() + 1), TVariant());
    for (int i = 0; i < FHeader.FieldCount(); ++i)
        FHeader.Values[static_cast<size_t>(i)] = FHeader.FieldAt(i)->Value;
}

// The stored fields give records of 16 bytes for fkS2D, 4 for fkDA1, 8 for fkDA2 and 16 for fkDA3.
void TKV_DRecordSet::DefineData(int kind) {
    FData.Clear();
    FData.Offset = 32;
    auto add = [&](const char* name, int size, long long def, int flags) {
        AddField(FData, dtInteger, size, 0, 0, 0, flags, name, TVariant(def));
    };
    switch (kind) {
        case fkS2D:
            add("WAVE", 4, 0, dfPhysical);
            add("INTENS", 4, 0, dfPhysical);
            AddField(FData, dtWord, 2, 0, 0, 0, 0, "POR1", TVariant(0));
            AddField(FData, dtWord, 2, 0, 0, 0, 0, "POR2", TVariant(1000));
            add("TIME", 4, 1000, 0);
            break;
        case fkDA1:
            add("INTENS", 4, 0, dfPhysical);
            // Size 0 because this kind stores no position; CalcWave derives it from the header.
            add("WAVE", 0, 0, dfCalculated);
            break;
        case fkDA2:
            // The position first, then the intensity, as the .da2 save and the file classes
            // store them (and as in the .s2d and .da3 records).
            add("WAVE", 4, 0, dfPhysical);
            add("INTENS", 4, 0, dfPhysical);
            break;
        case fkDA3:
            add("WAVE", 4, 0, dfPhysical);
            add("INTENS", 4, 0, dfPhysical);
            add("MULT", 4, 1, dfPhysical);
            add("TMP", 4, 1, dfHidden);
            break;
        default:
            break;
    }
    // X and Y end each layout and take no bytes. Decode finds them by name and LoadBinaryProfile
    // depends on them, so the names must stay.
    AddField(FData, dtBCD, 0, 0, 12, 5, dfCalculated, "X", TVariant(0.0));
    AddField(FData, dtBCD, 0, 0, 12, 5, dfCalculated, "Y", TVariant(0.0));
    FData.Values.assign(static_cast<size_t>(FData.FieldCount() + 1), TVariant());
    for (int i = 0; i < FData.FieldCount(); ++i)
        FData.Values[static_cast<size_t>(i)] = FData.FieldAt(i)->Value;
    // CalcWave reads WMIN and WMAX through this pointer.
    FData.HeaderRecord = &FHeader;
}

// Failures are reported through Opened and OpenError rather than thrown. A file that does not
// exist still opens, with default header values and no records, and is created by the first
// InsertRecord. A kind without a layout ends unopened with an empty error text, by which
// LoadBinaryProfile tells it from a failed read.
void TKV_DRecordSet::Open(const std::string& fileName, int options, bool readOnly) {
    Close();
    FFileName = fileName;
    FKind = FileKindOfName(fileName);
    FOptions = options;
    FOpened = true;
    FOpenError.clear();
    FReadOnly = readOnly;
    std::error_code ec;
    if (fs::exists(fileName, ec)) {
        try {
            FFile = std::make_unique<TDiskFile>(
                fileName, readOnly ? TOpenMode::ReadOnly : TOpenMode::ReadWrite);
        } catch (const Error& e) {
            FOpenError = e.what();
        }
        // If the read-only attempt fails as well, the error text of the first attempt is kept.
        if (!FFile && !readOnly && !fs::is_directory(fileName, ec)) {
            // A file that cannot be written is still shown; changes then raise an error.
            try {
                FFile = std::make_unique<TDiskFile>(fileName, TOpenMode::ReadOnly);
                FReadOnly = true;
                FOpenError.clear();
            } catch (const Error&) {
            }
        }
        if (!FFile) {
            FOpened = false;
            return;
        }
    }
    if (!FileKindHasLayout(FKind)) {
        // Nothing to read or write with: no record count, no fields.
        FOpened = false;
        FFile.reset();
        return;
    }
    try {
        // The header layout must exist before LoadHeader can decode with it, and the loaded Size
        // is what GoTo(0) needs to know whether there is a record to read.
        DefineHeader(FKind);
        if (FFile) LoadHeader();
        DefineData(FKind);
        // Set before the first record is read, because the X and Y formulas are chosen by Kind.
        FHeader.Kind = FData.Kind = FKind;
        // Loads record 0 into the fields, after which the cursor is put before it: a newly opened
        // set shows the first record's values at position -1.
        if (FFile) GoTo(0);
        SetPosition(-1);
    } catch (const std::exception& e) {
        FOpened = false;
        FOpenError = e.what();
        FFile.reset();
    }
}

void TKV_DRecordSet::LoadHeader() {
    FHeader.ReadAt(0, *FFile);
}
void TKV_DRecordSet::WriteHeader() {
    FHeader.WriteAt(0, *FFile);
}

// Reads the count from the header in memory; a missing, empty or negative Size counts as 0. It
// leaves FRecordCount alone, so const readers can use it.
int TKV_DRecordSet::HeaderCount() const {
    TKV_DField* size = FHeader.FieldByName("Size");
    if (!size || !size->Value.IsNumber()) return 0;
    long long n = size->Value.AsInteger();
    return n > 0 ? static_cast<int>(std::min<long long>(n, INT_MAX)) : 0;
}

// Also refreshes FRecordCount, which SetPosition tests; call it after Size changes and before
// setting a position.
int TKV_DRecordSet::RecordCount() {
    FRecordCount = HeaderCount();
    return FRecordCount;
}

// Moves the cursor without reading. With 5 records, -1 sets FBof, 5 sets FEof, and 0 to 4 set
// neither; an empty set has both.
void TKV_DRecordSet::SetPosition(int index) {
    FRecNo = index;
    FEof = index >= FRecordCount || FRecordCount < 1;
    FBof = index < 0 || FRecordCount < 1;
}

void TKV_DRecordSet::GoTo(int index) {
    int n = RecordCount();
    // Outside the records nothing is read, so the fields keep the values of the record loaded
    // before.
    if (index >= 0 && index < n && FFile) FData.ReadAt(index, *FFile);
    SetPosition(index);
}

void TKV_DRecordSet::First() {
    GoTo(0);
    // Record 0 is loaded but the cursor stays before it, so the following Next() lands on record 0
    // and not on 1.
    FRecNo = -1;
}

void TKV_DRecordSet::Last() {
    // Goes one past the last record, so that Prior() then loads the last one.
    GoTo(RecordCount());
}
void TKV_DRecordSet::Next() {
    GoTo(FRecNo + 1);
}
void TKV_DRecordSet::Prior() {
    GoTo(FRecNo - 1);
}

// Option bit 1 puts scaled physical values into fields, which must not go back into the file as
// stored numbers. A file still to be created counts as modifiable.
bool TKV_DRecordSet::CanModify() const {
    return FOpened && !(FOptions & 1) && !FReadOnly && !(FFile && FFile->ReadOnly());
}

void TKV_DRecordSet::CheckModify() {
    if (FOptions & 1)
        throw Error(Tr("Файл \"%1\" открыт с физическими значениями полей и не может быть изменён",
                       FFileName));
    if (FReadOnly || (FFile && FFile->ReadOnly()))
        throw InOutError(Tr("Не удалось записать файл \"%1\": %2", FFileName,
                            Tr("файл открыт только для чтения")));
}

void TKV_DRecordSet::WriteRecord(int index) {
    // Before the first record the fields hold record 0's values, so a write from there goes to
    // record 0.
    if (index == -1 && FBof) index = 0;
    if (index < 0 || index > RecordCount()) return;
    CheckModify();
    if (!FFile)
        throw InOutError(
            Tr("Не удалось записать файл \"%1\": %2", FFileName, Tr("файл ещё не создан")));
    FData.WriteAt(index, *FFile);
    SetPosition(index);
}

void TKV_DRecordSet::CreateDataFile() {
    std::error_code ec;
    // Never truncate a file that exists but could not be opened.
    if (fs::exists(FFileName, ec))
        throw InOutError(Tr("Не удалось создать файл \"%1\": файл уже существует", FFileName));
    FFile = std::make_unique<TDiskFile>(FFileName, TOpenMode::Create);
}

// Makes room at the cursor, or appends when the cursor is past the end or the set is empty. A
// record inserted in the middle starts as a copy of the one at the cursor; the caller then sets
// its fields and calls WriteRecord.
void TKV_DRecordSet::InsertRecord() {
    CheckModify();
    if (!FFile) CreateDataFile();
    int n = RecordCount();
    // Size is a two-byte field, so the count has a hard ceiling; it is checked before any bytes
    // move.
    if (n >= kMaxBinaryRecords)
        throw Error(
            Tr("В файле \"%1\" уже %2 записей: больше записей в файле этого вида не "
               "помещается",
               FFileName, n));
    int c = FRecNo;
    int size = FData.RecordSize();
    if (c >= n || n == 0) {
        // Appending at the end: the new record starts from the layout's defaults (not from
        // whatever bytes lie past the last record).
        FData.ResetToDefaults();
        FData.WriteAt(n, *FFile);
        // Brings the cursor onto the new record: -1 in an empty set becomes 0, and 7 with 5
        // records becomes 5.
        c = std::max(c, 0);
        c = std::min(c, n);
    } else {
        // Move records c..n-1 one place towards the end (the same bytes a record-by-record
        // copy from the end would write), keeping record c where it is.
        int c0 = std::max(c, 0);
        GoTo(c0);
        if (size > 0) {
            // With 5 records of 16 bytes and the cursor at 2, the 48 bytes from offset 64 go to
            // offset 80. Source and target overlap, so the whole block is read before any of it is
            // written.
            uint64_t from = static_cast<uint64_t>(FData.Offset) + static_cast<uint64_t>(c0) * size;
            std::vector<unsigned char> bytes(static_cast<size_t>(n - c0) *
                                             static_cast<size_t>(size));
            FFile->ReadAt(from, bytes.data(), bytes.size());
            FFile->WriteAt(from + static_cast<uint64_t>(size), bytes.data(), bytes.size());
        }
    }
    // The count is written after the records, so a failure while moving them leaves the old Size
    // in the file.
    FHeader.FieldByName("Size")->Value = TVariant(n + 1);
    WriteHeader();
    if (c < 0) {
        RecordCount();
        SetPosition(c);  // before the first record, with record 0's values in the fields
    } else {
        GoTo(c);
    }
}

// Closes the gap by moving the later records down one place, then lowers Size. The file is not
// shortened, so the last record's old bytes remain beyond the count.
void TKV_DRecordSet::DeleteRecord() {
    if (!FFile) return;
    CheckModify();
    int c = FRecNo;
    int n = RecordCount();
    int size = FData.RecordSize();
    if (c <= n - 1) {
        int c0 = std::max(c, 0);
        if (c0 + 1 < n && size > 0) {
            // With 5 records of 16 bytes and the cursor at 2, the 32 bytes from offset 80 go to
            // offset 64.
            uint64_t to = static_cast<uint64_t>(FData.Offset) + static_cast<uint64_t>(c0) * size;
            std::vector<unsigned char> bytes(static_cast<size_t>(n - c0 - 1) *
                                             static_cast<size_t>(size));
            FFile->ReadAt(to + static_cast<uint64_t>(size), bytes.data(), bytes.size());
            FFile->WriteAt(to, bytes.data(), bytes.size());
        }
    }
    TKV_DField* sizeField = FHeader.FieldByName("Size");
    if (sizeField->Value.AsInteger() > 0) {
        sizeField->Value = TVariant(sizeField->Value.AsInteger() - 1);
        WriteHeader();
    }
    // The record that followed is now current. After deleting the last one, the index equals the
    // new count: FEof is set and the fields still hold the deleted values.
    GoTo(c);
}

bool TKV_DRecordSet::BookmarkIndex(const TBookmark& bookmark, int& index) {
    if (bookmark.empty() || bookmark.back().GetType() != TVariant::Type::Integer) return false;
    long long v = bookmark.back().AsInteger();
    // Checked before narrowing, so a huge index is refused instead of wrapping to another record.
    if (v < INT_MIN || v > INT_MAX) return false;
    index = static_cast<int>(v);
    return true;
}

void TKV_DRecordSet::GoToBookmark(const TBookmark& bookmark) {
    int index = 0;
    // A bookmark must have the length Decode produces for this layout; only its index is used, and
    // the other values are not compared with the record.
    if (bookmark.size() != static_cast<size_t>(FData.FieldCount() + 1) ||
        !BookmarkIndex(bookmark, index))
        throw Error(Tr("Неверная закладка"));
    GoTo(index);
}

// Leaves the cursor and the fields as they are. On false, `out` is unchanged, so callers must
// check before using it.
bool TKV_DRecordSet::ReadValues(int index, std::vector<TVariant>& out) {
    if (!FFile || index < 0 || index >= HeaderCount()) return false;
    FData.Decode(index, FFile.get(), out);
    return true;
}

void TKV_DRecordSet::Refresh() {
    if (!FFile) return;
    // The cache goes first, so the header is read from the file again. The cursor and the current
    // field values stay until the next move.
    FFile->DropCache();
    LoadHeader();
    RecordCount();
}

// ---- plain loader ----

void LoadBinaryProfile(TKV_GetXY& xy, const std::string& fileName, bool append) {
    std::error_code ec;
    // Open accepts a missing file as a new, empty set, so its absence has to be caught here.
    if (!fs::exists(fileName, ec))
        throw InOutError(Tr("Не удалось открыть файл \"%1\": %2", fileName, Tr("файл не найден")));
    std::vector<double> xs, ys;
    {
        TKV_DRecordSet rs;
        rs.Open(fileName, 0, true);
        if (!rs.Opened()) {
            if (!rs.OpenError().empty()) throw InOutError(rs.OpenError());
            throw Error(Tr("Не удалось прочитать файл \"%1\": файлы вида %2 не читаются", fileName,
                           FileKindModeName(rs.Kind())));
        }
        int ix = rs.Data().IndexOfField("X"), iy = rs.Data().IndexOfField("Y");
        int n = rs.RecordCount();
        xs.reserve(static_cast<size_t>(n));
        ys.reserve(static_cast<size_t>(n));
        std::vector<TVariant> values;
        for (int i = 0; i < n; ++i) {
            // The result can be ignored because i stays below the count just read from the same
            // header.
            rs.ReadValues(i, values);
            xs.push_back(values[static_cast<size_t>(ix)].AsFloat());
            ys.push_back(values[static_cast<size_t>(iy)].AsFloat());
        }
        rs.Close();
    }
    // The target is touched only once the whole file has been read, so a failed load leaves the
    // existing points intact.
    if (!append) xy.Clear();
    AddLoadedPoints(xy, xs, ys);
}

}  // namespace rp
