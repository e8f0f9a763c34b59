/*
 * Keeps a cursor over the records of a TKV_DRecordSet and adds typed fields, editing, events and
 * listener notices on top of it. Moving sets FCur and copies that record into FCurBuf; Edit,
 * Insert and Append fill FEditBuf instead, and Post carries the modified data fields from there to
 * the record set. ActiveBuffer decides which buffer a field reads, so calculation and row drawing
 * can redirect it for a moment. Navigation first settles a pending edit through CheckBrowseMode,
 * which posts or cancels it. Successful posts and deletes are also reported to FJournal when one
 * is set.
 */
#include "core/files/UKV_DDataSet.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

namespace {

// Values for a buffer's BookmarkFlag: a row loaded from the record set, one being appended, and
// one being inserted before another.
constexpr int bfCurrent = 0, bfEOF = 2, bfInserted = 3;

// Folds the case of a to z only, so "Sum" matches "SUM" while letters outside ASCII must match
// byte for byte.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Widths fit the longest value with its sign: "-32768" takes 6, "-2147483648" takes 11 and "65535"
// takes 5. BCD adds two places to the digits for the sign and the separator.
int DefaultDisplayWidth(TFieldType t, int precision) {
    switch (t) {
        case ftSmallint:
            return 6;
        case ftInteger:
            return 11;
        case ftWord:
            return 5;
        case ftBCD:
            return precision + 2;
        default:
            return 10;
    }
}

// Strips spaces and tabs only; text made of nothing else comes back empty, which SetAsString
// treats as clearing the field.
std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Runs an operation, letting an error event decide between failing, aborting and retrying.
template <class F>
void WithErrorEvent(TKV_DDataSet& ds, const TDataSetErrorEvent& handler, F op) {
    // Any action other than daFail or daAbort runs the operation again from its start, so what is
    // passed in must be repeatable after a partial failure.
    for (;;) {
        try {
            op();
            return;
        } catch (const AbortError&) {
            // An abort goes straight to the caller without being offered to the handler.
            throw;
        } catch (const Error& e) {
            if (!handler) throw;
            // Starting from daFail means a handler that leaves the action alone gets the original
            // error rethrown.
            TDataAction action = daFail;
            handler(ds, e, action);
            if (action == daFail) throw;
            if (action == daAbort) throw AbortError();
        }
    }
}

// Errors of the record set reach the caller as database errors with the same text.
template <class F>
void AsDatabaseError(F op) {
    // DatabaseError and AbortError pass through with their type intact, since callers tell them
    // apart; any other Error keeps its text and nothing else.
    try {
        op();
    } catch (const DatabaseError&) {
        throw;
    } catch (const AbortError&) {
        throw;
    } catch (const Error& e) {
        throw DatabaseError(e.what());
    }
}

}  // namespace

// ---- fields ----

TField::TField(const std::string& fieldName, TFieldType dataType, TFieldKind kind)
    : FieldName(fieldName), DataType(dataType), FieldKind(kind) {
    // A precision of 12 is assumed here, giving a BCD field a width of 14; fields generated on
    // opening get their width from the real precision instead.
    DisplayWidth = DefaultDisplayWidth(dataType, 12);
}

// Everything that is not a number becomes null, so buffers written through here hold either a
// number or null. BCD is rounded to four decimals, half to even: 1.23456 is scaled to 12345.6,
// rounded to 12346 and returned as 1.2346.
TVariant TField::ToNative(const TVariant& v) const {
    if (!v.IsNumber()) return TVariant::NullValue();
    switch (DataType) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
            return TVariant(v.AsInteger());
        case ftBCD:
            return TVariant(RoundHalfEven(v.AsFloat() * 10000.0) / 10000.0);
        default:
            return v;
    }
}

TVariant TField::Value() const {
    return FDataSet ? FDataSet->GetFieldValue(*this) : TVariant::NullValue();
}

// A missing value reads as 0, just like a stored zero; use Value to tell them apart.
long long TField::AsInteger() const {
    TVariant v = Value();
    return v.IsNumber() ? v.AsInteger() : 0;
}

double TField::AsFloat() const {
    TVariant v = Value();
    return v.IsNumber() ? v.AsFloat() : 0.0;
}

std::string TField::AsString() const {
    TVariant v = Value();
    if (!v.IsNumber()) return std::string();
    // The separator comes from the dataset, with a comma for a field that belongs to none;
    // SetAsString parses with the same choice, so text makes the round trip.
    if (DataType == ftBCD)
        return FormatGeneral(v.AsFloat(), FDataSet ? FDataSet->DecimalSeparator : ',');
    return v.AsString();
}

std::string TField::DisplayText() const {
    // The flag tells the handler which text is wanted: true here for display, false in Text for
    // editing. The cast is needed because the handler takes a mutable field.
    if (OnGetText) return OnGetText(const_cast<TField&>(*this), true);
    return AsString();
}

std::string TField::Text() const {
    if (OnGetText) return OnGetText(const_cast<TField&>(*this), false);
    return AsString();
}

// Reads the record set afresh at FCur instead of any buffer, so during an edit it still gives the
// stored value while FEditBuf holds the new one. Fields without a definition have FFieldNo 0 and
// give null.
TVariant TField::OldValue() const {
    if (!FDataSet || FFieldNo <= 0 || !FDataSet->Active() || !FDataSet->RecordSet())
        return TVariant::NullValue();
    int rec = FDataSet->FCur;
    std::vector<TVariant> values;
    if (rec < 0 || !FDataSet->RecordSet()->ReadValues(rec, values)) return TVariant::NullValue();
    return ToNative(values[static_cast<size_t>(FFieldNo - 1)]);
}

void TField::SetValue(const TVariant& v) {
    if (!FDataSet) throw DatabaseError(Tr("Поле '%1' не принадлежит набору данных", FieldName));
    FDataSet->SetFieldValue(*this, v);
}

// Blank text clears the field instead of being parsed as a number. BCD goes through the decimal
// parser and the other types through the integer one.
void TField::SetAsString(const std::string& text) {
    std::string t = Trimmed(text);
    if (t.empty()) {
        Clear();
        return;
    }
    if (DataType == ftBCD)
        SetValue(TVariant(ParseNumber(t, FDataSet ? FDataSet->DecimalSeparator : ',')));
    else
        SetValue(TVariant(ParseInteger(t)));
}

void TField::SetText(const std::string& text) {
    // A handler replaces the standard parsing completely, so it has to set the field's value
    // itself.
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

// ---- dataset ----

TKV_DDataSet::TKV_DDataSet() = default;

TKV_DDataSet::~TKV_DDataSet() {
    // Being destroyed: no events, no notices; only the file is closed.
    try {
        // Assigned directly because SetState would notify listeners. The catch-all keeps an
        // exception from leaving the destructor, which would end the program.
        FState = dsInactive;
        InternalClose();
    } catch (...) {
    }
}

void TKV_DDataSet::Fail(const std::string& message) const {
    throw DatabaseError(Name.empty() ? message : Name + ": " + message);
}

void TKV_DDataSet::CheckActive() const {
    if (!Active()) Fail(Tr("Операция невозможна: набор данных закрыт"));
}

void TKV_DDataSet::Fire(const TDataSetNotifyEvent& e) {
    if (e) e(*this);
}

template <class F>
void TKV_DDataSet::Notify(F f) {
    // Walking a copy lets a listener add or remove listeners during the call. Each one is looked
    // up in the live list again before it is called, so a listener removed by an earlier one is
    // skipped; one added meanwhile waits for the next notice.
    std::vector<IDataSetListener*> listeners = FListeners;
    for (IDataSetListener* l : listeners)
        if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end()) f(*l);
}

// Null and repeated registrations are ignored, so a listener gets a notice once however often it
// was added.
void TKV_DDataSet::AddListener(IDataSetListener* l) {
    if (l && std::find(FListeners.begin(), FListeners.end(), l) == FListeners.end())
        FListeners.push_back(l);
}

void TKV_DDataSet::RemoveListener(IDataSetListener* l) {
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), l), FListeners.end());
}

// Takes ownership of the field. The returned reference survives later additions because the list
// holds pointers. Once a field has been added, InternalOpen generates none, so columns without an
// added field are not reachable by name.
TField& TKV_DDataSet::AddField(std::unique_ptr<TField> field) {
    if (Active()) Fail(Tr("Поля нельзя добавлять в открытый набор данных"));
    if (FDefaultFields) {
        FFields.clear();
        FDefaultFields = false;
    }
    field->FDataSet = this;
    field->FIndex = static_cast<int>(FFields.size());
    FFields.push_back(std::move(field));
    return *FFields.back();
}

// Ignores ASCII case and returns null when nothing matches; FieldByName is the variant that
// throws.
TField* TKV_DDataSet::FindField(const std::string& name) const {
    for (const auto& f : FFields)
        if (SameText(f->FieldName, name)) return f.get();
    return nullptr;
}

TField& TKV_DDataSet::FieldByName(const std::string& name) const {
    TField* f = FindField(name);
    if (!f) Fail(Tr("Поле '%1' не найдено", name));
    return *f;
}

// Setting the current state again does nothing, so listeners hear of real transitions only.
// Leaving an edit also drops the modified flag, before the listeners run.
void TKV_DDataSet::SetState(TDataSetState s) {
    if (s == FState) return;
    FState = s;
    if (s == dsBrowse || s == dsInactive) FModified = false;
    Notify([&](IDataSetListener& l) { l.EditingChanged(*this); });
}

// ---- open and close ----

void TKV_DDataSet::SetActive(bool active) {
    if (active == Active()) return;
    if (active) {
        Fire(BeforeOpen);
        OpenCursor();
        // FState is still inactive here, so a failed open only has to release the cursor and
        // bindings; no listener has been told of an opening.
        try {
            InternalOpen();
        } catch (...) {
            InternalClose();
            throw;
        }
        FState = dsBrowse;
        // Needs the bindings made by InternalOpen, and must come before the notice so that
        // listeners can already read the current row.
        LoadCurrent();
        Notify([&](IDataSetListener& l) { l.ActiveChanged(*this); });
        Fire(AfterOpen);
    } else {
        // Runs while the dataset is still open. Closing does not post a pending edit, so this
        // event is the last point where a handler can do so.
        Fire(BeforeClose);
        FState = dsInactive;
        FModified = false;
        InternalClose();
        Notify([&](IDataSetListener& l) { l.ActiveChanged(*this); });
        Fire(AfterClose);
    }
}

void TKV_DDataSet::OpenCursor() {
    if (!FRecordSet) {
        FRecordSet = std::make_unique<TKV_DRecordSet>();
        FRecordSet->Open(FileName, Natural ? 0 : 1);
    }
    if (!FRecordSet->Opened()) {
        // The text is copied out first because the record set that owns it is destroyed on the
        // next line. Dropping it lets a later attempt open the file anew.
        std::string why = FRecordSet->OpenError();
        FRecordSet.reset();
        Fail(why.empty() ? "Proram does not return a result set" : why);
    }
}

namespace {

// Gives each column a name unique within its list, ignoring case: a second "SUM" becomes "SUM_1",
// a third "SUM_2", and unnamed columns become "COLUMN1", "COLUMN2". Columns of unknown type get no
// definition.
void DefineFieldDef(const TKV_DField& field, TFieldDefs& defs) {
    if (field.DataType == dtUnknown) return;
    TFieldDef def;
    auto used = [&](const std::string& n) {
        return std::any_of(defs.begin(), defs.end(),
                           [&](const TFieldDef& d) { return SameText(d.Name, n); });
    };
    std::string name = field.Name;
    for (int count = 1; name.empty() || used(name); ++count)
        name = field.Name.empty() ? "COLUMN" + std::to_string(count)
                                  : field.Name + "_" + std::to_string(count);
    def.Name = name;
    def.DataType = static_cast<TFieldType>(field.DataType);
    if (field.DataType == dtBCD) {
        def.Precision = field.Precision;
        // An out-of-range scale falls back to 4, the same number of decimals that ToNative keeps.
        def.Size = field.Scale > 127 ? 4 : field.Scale;
    }
    def.Hidden = field.Has(dfHidden);
    def.ReadOnly = field.IsReadOnly();
    defs.push_back(def);
    // Numbering starts at 1, which leaves 0 in a field's FFieldNo to mean that it is not bound.
    defs.back().FieldNo = static_cast<int>(defs.size());
}

}  // namespace

// Data and header columns go to separate lists, so the same name may occur in both without getting
// a suffix.
void TKV_DDataSet::InternalInitFieldDefs() {
    FFieldDefs.clear();
    FHeaderFieldDefs.clear();
    for (int i = 0; i < FRecordSet->Data().FieldCount(); ++i)
        DefineFieldDef(*FRecordSet->Data().FieldAt(i), FFieldDefs);
    for (int i = 0; i < FRecordSet->Header().FieldCount(); ++i)
        DefineFieldDef(*FRecordSet->Header().FieldAt(i), FHeaderFieldDefs);
}

void TKV_DDataSet::InternalOpen() {
    InternalInitFieldDefs();
    if (FFields.empty()) {
        for (const TFieldDef& d : FFieldDefs) {
            // A hidden column gets no generated field, but its definition stays in the list, so a
            // field added by hand under that name can still bind to it.
            if (d.Hidden) continue;
            auto f = std::make_unique<TField>(d.Name, d.DataType);
            f->ReadOnly = d.ReadOnly;
            f->Size = d.Size;
            f->Precision = d.Precision;
            f->DisplayWidth = DefaultDisplayWidth(d.DataType, d.Precision);
            f->FDataSet = this;
            f->FIndex = static_cast<int>(FFields.size());
            FFields.push_back(std::move(f));
        }
        // Marks the fields as generated so that InternalClose discards them and the next open
        // builds them from the file it finds.
        FDefaultFields = true;
    }
    BindFields();
    FModifiedFields.clear();
    InvalidateRows();
    PositionAfterOpen();
}

// Links fields to columns by name, so their order may differ from the file's. It runs on each open
// because InternalClose zeroes the numbers. A data field without a matching column fails the open;
// other kinds stay at 0 and are never read from the record.
void TKV_DDataSet::BindFields() {
    for (size_t i = 0; i < FFields.size(); ++i) {
        TField& f = *FFields[i];
        f.FDataSet = this;
        f.FIndex = static_cast<int>(i);
        f.FFieldNo = 0;
        if (f.FieldKind != fkData) continue;
        auto def = std::find_if(FFieldDefs.begin(), FFieldDefs.end(),
                                [&](const TFieldDef& d) { return SameText(d.Name, f.FieldName); });
        if (def == FFieldDefs.end()) Fail(Tr("Поле '%1' не найдено", f.FieldName));
        f.FFieldNo = def->FieldNo;
    }
}

// Serves a normal close, the cleanup after a failed open and the destructor, so it must cope with
// a dataset that is only partly set up. Generated fields are destroyed here: pointers to them do
// not outlive the close.
void TKV_DDataSet::InternalClose() {
    for (auto& f : FFields) f->FFieldNo = 0;
    if (FDefaultFields) {
        FFields.clear();
        FDefaultFields = false;
    }
    FModifiedFields.clear();
    FCur = FInsertPos = -1;
    FBof = FEof = true;
    FCurBuf = TRowBuffer();
    FEditBuf = TRowBuffer();
    InvalidateRows();
    if (FRecordSet) {
        // Ownership moves to a local first, so FRecordSet is already null while the file closes
        // and the object is freed even if Close throws.
        std::unique_ptr<TKV_DRecordSet> rs = std::move(FRecordSet);
        try {
            rs->Close();
        } catch (...) {
            // The file was written in place record by record; nothing is pending on close.
        }
    }
}

// FBof is set even when there are records, while FEof is set only when there are none.
void TKV_DDataSet::InternalFirst() {
    FRecordSet->First();
    FCur = RecordCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = FCur < 0;
}

// ---- rows ----

void TKV_DDataSet::InvalidateRows() const {
    // Resetting the index is enough: RowValue compares it with the wanted record before using the
    // cache, and no record has index -1.
    FRowCacheIndex = -1;
}

// Starts with null for every field, so calculated fields, unbound fields and a record that cannot
// be read all show as empty instead of keeping values of the previous row.
void TKV_DDataSet::LoadRow(int index, TRowBuffer& buf) const {
    buf.Values.assign(FFields.size(), TVariant::NullValue());
    buf.Bookmark.clear();
    buf.BookmarkFlag = bfCurrent;
    buf.RecordStatus = 0;
    buf.RecordNumber = index;
    std::vector<TVariant> values;
    if (FRecordSet && FRecordSet->ReadValues(index, values)) {
        for (size_t i = 0; i < FFields.size(); ++i) {
            int no = FFields[i]->FFieldNo;
            // The last element of the list is not a column value, hence the limit of one less than
            // its size. It stays in the bookmark, where BookmarkValid checks it.
            if (no > 0 && static_cast<size_t>(no) <= values.size() - 1)
                buf.Values[i] = values[static_cast<size_t>(no - 1)];
        }
        // The whole list serves as the bookmark. It is moved, so this must follow the copying of
        // the field values.
        buf.Bookmark = std::move(values);
    }
    CalculateFields(buf);
}

// Points field reads and writes at the given buffer while the handler runs, by switching FState
// and FCalcBuf. Both are restored on success and on an exception, and saving the old values lets
// one calculation run inside another.
void TKV_DDataSet::CalculateFields(TRowBuffer& buf) const {
    if (!OnCalcFields) return;
    bool any = std::any_of(FFields.begin(), FFields.end(),
                           [](const auto& f) { return f->IsCalculated(); });
    if (!any) return;
    // Cleared first so that a field the handler does not set ends up null instead of keeping its
    // earlier result.
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i]->IsCalculated()) buf.Values[i] = TVariant::NullValue();
    auto* self = const_cast<TKV_DDataSet*>(this);
    TDataSetState saved = FState;
    TRowBuffer* savedBuf = FCalcBuf;
    // Assigned directly because SetState would notify listeners and, on the way back to browsing,
    // clear FModified.
    self->FState = dsCalcFields;
    FCalcBuf = &buf;
    try {
        OnCalcFields(*self);
    } catch (...) {
        self->FState = saved;
        FCalcBuf = savedBuf;
        throw;
    }
    self->FState = saved;
    FCalcBuf = savedBuf;
}

void TKV_DDataSet::LoadCurrent() {
    if (FCur >= 0)
        LoadRow(FCur, FCurBuf);
    else
        FCurBuf = TRowBuffer();
}

// The order matters: a calculation in progress wins over a row being drawn, and that wins over the
// state's own buffer. Null means there is no row, which GetFieldValue turns into a null value.
TKV_DDataSet::TRowBuffer* TKV_DDataSet::ActiveBuffer() const {
    auto* self = const_cast<TKV_DDataSet*>(this);
    if (FState == dsCalcFields) return FCalcBuf;
    if (FDisplayBuf) return const_cast<TRowBuffer*>(FDisplayBuf);
    switch (FState) {
        case dsBrowse:
            return FCur >= 0 ? &self->FCurBuf : nullptr;
        case dsEdit:
        case dsInsert:
            return &self->FEditBuf;
        default:
            return nullptr;
    }
}

TVariant TKV_DDataSet::GetFieldValue(const TField& field) const {
    TRowBuffer* buf = ActiveBuffer();
    if (!buf || field.FIndex < 0 || static_cast<size_t>(field.FIndex) >= buf->Values.size())
        return TVariant::NullValue();
    return field.ToNative(buf->Values[static_cast<size_t>(field.FIndex)]);
}

// Checks the value, stores it in the edit buffer, recalculates and then tells the handler and
// listeners. Nothing reaches the record set before Post.
void TKV_DDataSet::SetFieldValue(TField& field, const TVariant& v) {
    // While calculating, only calculated fields may be written. The value goes to the row being
    // calculated, without marking the dataset modified or sending a notice.
    if (FState == dsCalcFields) {
        if (!field.IsCalculated())
            Fail(Tr("Поле '%1' нельзя изменить при расчёте полей", field.FieldName));
        FCalcBuf->Values[static_cast<size_t>(field.FIndex)] = field.ToNative(v);
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        Fail(Tr("Набор данных не в режиме редактирования или вставки"));
    if (field.FieldKind == fkData) {
        bool defReadOnly =
            field.FFieldNo > 0 && FFieldDefs[static_cast<size_t>(field.FFieldNo - 1)].ReadOnly;
        if (field.ReadOnly || defReadOnly)
            Fail(Tr("Поле '%1' нельзя изменить", field.GetDisplayLabel()));
        if (v.IsNumber()) {
            // Equal bounds mean that no range applies, as for BCD, which is only checked for being
            // finite. Null skips these checks altogether.
            long long lo = 0, hi = 0;
            switch (field.DataType) {
                case ftSmallint:
                    lo = -32768, hi = 32767;
                    break;
                case ftInteger:
                    lo = INT32_MIN, hi = INT32_MAX;
                    break;
                case ftWord:
                    lo = 0, hi = 65535;
                    break;
                default:
                    break;
            }
            double d = v.AsFloat();
            bool bad = !std::isfinite(d);
            // The magnitude is tested before converting, since a double beyond the 64-bit range
            // has no valid integer form; 9e18 lies just under that limit of about 9.22e18. For a
            // Smallint, 40000 passes this test and is then refused for exceeding 32767.
            if (!bad && hi > lo)
                bad = std::fabs(d) > 9e18 || v.AsInteger() < lo || v.AsInteger() > hi;
            if (bad) {
                std::string range = hi > lo ? Tr(". Допустимый диапазон от %1 до %2", lo, hi) : "";
                throw DatabaseError(Tr("%1 - недопустимое значение для поля '%2'",
                                       FormatGeneral(d, DecimalSeparator),
                                       field.GetDisplayLabel()) +
                                    range);
            }
        }
        // Post writes just the fields in this list, so a data field is entered on its first change
        // and not repeated.
        if (std::find(FModifiedFields.begin(), FModifiedFields.end(), &field) ==
            FModifiedFields.end())
            FModifiedFields.push_back(&field);
    }
    FEditBuf.Values[static_cast<size_t>(field.FIndex)] = field.ToNative(v);
    FModified = true;
    InvalidateRows();
    // Recalculation comes before OnChange so that the handler sees calculated fields that match
    // the new value. Writing a field of another kind does not trigger it.
    if (field.FieldKind == fkData) CalculateFields(FEditBuf);
    if (field.OnChange) field.OnChange(field);
    Notify([&](IDataSetListener& l) { l.RecordChanged(*this, &field); });
}

// ---- state queries ----

int TKV_DDataSet::RecordCount() const {
    // A row being inserted is not counted until it is posted; RowCount adds it for views.
    return FRecordSet ? FRecordSet->HeaderCount() : 0;
}

// A pending insert counts as content even when the record set has no records.
bool TKV_DDataSet::IsEmpty() const {
    return FState != dsInsert && RecordCount() == 0;
}

// Positions start at 0, and -1 means closed or without a current record. During an insert this is
// the place of the new row, while FCur still names an existing record.
int TKV_DDataSet::RecNo() const {
    if (!Active()) return -1;
    if (FState == dsInsert) return FInsertPos;
    return FCur;
}

bool TKV_DDataSet::CanModify() const {
    return Active() && FRecordSet && FRecordSet->CanModify();
}

void TKV_DDataSet::CheckCanModify() const {
    CheckActive();
    if (CanModify()) return;
    if (!Natural) Fail(Tr("Набор данных с физическими значениями полей нельзя изменить"));
    Fail(Tr("Не удалось изменить файл \"%1\": файл открыт только для чтения", FileName));
}

// Brings FCur back into range after the count has changed. With 5 records and FCur 4, deleting
// that record leaves 4, so FCur becomes 3. An empty set gives -1 with both end flags set;
// otherwise both are cleared.
void TKV_DDataSet::ClampPosition() {
    int n = RecordCount();
    if (FCur >= n) FCur = n - 1;
    if (FCur < 0 && n > 0) FCur = 0;
    if (n == 0) FCur = -1;
    FBof = FEof = n == 0;
}

// ---- navigation ----

void TKV_DDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState != dsEdit && FState != dsInsert) return;
    // Listeners may still hold typed text. They hand it over here, which can set FModified, so the
    // notice must precede the test below.
    Notify([&](IDataSetListener& l) { l.UpdateData(*this); });
    // An untouched insert is cancelled and leaves no blank record behind. If Post throws, the
    // error stops the calling operation and the row remains in editing.
    if (FModified)
        Post();
    else
        Cancel();
}

void TKV_DDataSet::First() {
    CheckBrowseMode();
    Fire(BeforeScroll);
    InternalFirst();
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetScrolled(*this); });
    Fire(AfterScroll);
}

void TKV_DDataSet::Last() {
    CheckBrowseMode();
    Fire(BeforeScroll);
    FRecordSet->Last();
    int n = RecordCount();
    // With no records this gives -1, and both end flags are then set.
    FCur = n - 1;
    FEof = true;
    FBof = n == 0;
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetScrolled(*this); });
    Fire(AfterScroll);
}

// Returns the signed number of records actually moved. With 10 records and FCur 7, MoveBy(5) aims
// at 12, stops at 9, sets FEof and returns 2. On the last record with FEof clear, MoveBy(1)
// returns 0 but sets FEof, which is what ends a loop over the records.
int TKV_DDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    if ((distance > 0 && !FEof) || (distance < 0 && !FBof)) {
        FBof = FEof = false;
        Fire(BeforeScroll);
        int n = RecordCount();
        if (n == 0) {
            FCur = -1;
            FBof = FEof = true;
        } else {
            // Computed in 64 bits so that a huge distance cannot overflow before it is clamped.
            long long target = static_cast<long long>(FCur) + distance;
            if (target >= n) {
                target = n - 1;
                FEof = true;
            } else if (target < 0) {
                target = 0;
                FBof = true;
            }
            moved = static_cast<int>(target) - FCur;
            FCur = static_cast<int>(target);
        }
        FRecordSet->SetPosition(FCur);
        LoadCurrent();
        Notify([&](IDataSetListener& l) { l.DataSetScrolled(*this); });
        Fire(AfterScroll);
    }
    return moved;
}

void TKV_DDataSet::SetRecNo(int index) {
    CheckBrowseMode();
    int n = RecordCount();
    if (n == 0) return;
    // Out-of-range positions go to the nearest record: with 10 records, 25 becomes 9 and -3
    // becomes 0. Landing on the current record fires no events and leaves the end flags alone.
    index = std::max(0, std::min(index, n - 1));
    if (index == FCur) return;
    Fire(BeforeScroll);
    FRecordSet->SetPosition(index);  // nothing is read until a field is
    FCur = index;
    FBof = FEof = false;
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetScrolled(*this); });
    Fire(AfterScroll);
}

// ---- editing ----

void TKV_DDataSet::Edit() {
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) return;
    // With no record to edit, a new one is started instead.
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckCanModify();
    Fire(BeforeEdit);
    // Reloading the record instead of copying FCurBuf picks up its present contents; a retry
    // clears the list and reads again.
    WithErrorEvent(*this, OnEditError, [&] {
        FModifiedFields.clear();
        LoadRow(FCur, FEditBuf);  // what the file holds now
    });
    SetState(dsEdit);
    FModified = false;
    Notify([&](IDataSetListener& l) { l.RecordChanged(*this, nullptr); });
    Fire(AfterEdit);
}

void TKV_DDataSet::Insert() {
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    // The new row goes before the current record. FCur itself is not changed, so Cancel returns to
    // the record that was current.
    FInsertPos = FCur < 0 ? 0 : FCur;
    FBof = FEof = false;
    FModifiedFields.clear();
    FEditBuf = TRowBuffer();
    FEditBuf.Values.assign(FFields.size(), TVariant::NullValue());
    FEditBuf.BookmarkFlag = bfInserted;
    FEditBuf.RecordStatus = 1;
    FEditBuf.RecordNumber = FInsertPos;
    // The state must change before OnNewRecord, because SetFieldValue refuses the handler's
    // default values outside an edit or insert.
    SetState(dsInsert);
    try {
        Fire(OnNewRecord);
    } catch (...) {
        SetState(dsBrowse);
        throw;
    }
    // Defaults set in OnNewRecord do not count as a user's change, so an otherwise untouched row
    // is cancelled by CheckBrowseMode. They do stay in FModifiedFields, so an explicit Post writes
    // them.
    FModified = false;
    CalculateFields(FEditBuf);
    InvalidateRows();
    Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TKV_DDataSet::Append() {
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    FRecordSet->Last();
    int n = RecordCount();
    // FCur goes to the last existing record, where Cancel will land, while the new row sits one
    // past it: with 5 records FCur is 4 and FInsertPos is 5.
    FCur = n - 1;
    FInsertPos = n;
    FBof = false;
    FEof = true;
    FModifiedFields.clear();
    FEditBuf = TRowBuffer();
    FEditBuf.Values.assign(FFields.size(), TVariant::NullValue());
    FEditBuf.BookmarkFlag = bfEOF;
    FEditBuf.RecordStatus = 1;
    FEditBuf.RecordNumber = FInsertPos;
    LoadCurrent();
    SetState(dsInsert);
    try {
        Fire(OnNewRecord);
    } catch (...) {
        SetState(dsBrowse);
        throw;
    }
    FModified = false;
    CalculateFields(FEditBuf);
    InvalidateRows();
    Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
    Fire(AfterInsert);
    Fire(AfterScroll);
}

// Runs before InternalPost, so a missing value is reported while the record set is still
// untouched. Read-only fields are exempt because the user could not fill them.
void TKV_DDataSet::CheckRequiredFields() {
    for (const auto& f : FFields) {
        if (!f->Required || f->ReadOnly || f->FieldKind != fkData) continue;
        const TVariant& v = FEditBuf.Values[static_cast<size_t>(f->FIndex)];
        if (!v.IsNumber()) Fail(Tr("Поле '%1' должно иметь значение", f->GetDisplayLabel()));
    }
}

// The record set must already stand on the target record. Just the modified fields are assigned,
// then all are written with one Post.
void TKV_DDataSet::ApplyModifiedFields() {
    for (TField* f : FModifiedFields) {
        if (f->ReadOnly || f->FFieldNo <= 0) continue;
        const TVariant& v = FEditBuf.Values[static_cast<size_t>(f->FIndex)];
        if (v.IsEmpty()) continue;
        FRecordSet->Data().FieldAt(f->FFieldNo - 1)->Value = v;
    }
    FRecordSet->Post();
}

void TKV_DDataSet::InternalPost() {
    // A field cleared to no value has nothing to be stored as: refuse before the file changes.
    for (TField* f : FModifiedFields) {
        const TVariant& v = FEditBuf.Values[static_cast<size_t>(f->FIndex)];
        if (!f->ReadOnly && f->FFieldNo > 0 && v.IsNull())
            Fail(Tr("Поле '%1' должно иметь значение", f->GetDisplayLabel()));
    }
    if (FState == dsEdit) {
        std::vector<TVariant> before;
        // The old values are needed only for the journal and must be read before the record is
        // overwritten.
        if (FJournal) FRecordSet->ReadValues(FCur, before);
        AsDatabaseError([&] {
            FRecordSet->GoTo(FCur);
            ApplyModifiedFields();
        });
        Record(TRecordChange::Edited, FCur, std::move(before));
        return;
    }
    int inserted = FInsertPos;
    AsDatabaseError([&] {
        int n = RecordCount();
        inserted = std::min(FInsertPos, n);
        // At the end there is no record at FInsertPos to go to, as with position 5 among 5
        // records, so the last one is used instead.
        if (FInsertPos >= n)
            FRecordSet->Last();
        else
            FRecordSet->GoTo(FInsertPos);
        FRecordSet->InsertRecord();
    });
    // The record now exists: if its values cannot be written, the row stays open for editing
    // that record (a retry must not insert it a second time).
    try {
        AsDatabaseError([&] { ApplyModifiedFields(); });
    } catch (...) {
        // With FCur on the new record and the state set to dsEdit, another attempt takes the edit
        // branch above and writes that record.
        FCur = std::min(FInsertPos, RecordCount() - 1);
        SetState(dsEdit);
        InvalidateRows();
        Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
        throw;
    }
    Record(TRecordChange::Inserted, inserted, {});
}

// Must be called after the change has been made, since the new values are read back from the
// record set. A deletion has no values after it and an insertion none before it.
void TKV_DDataSet::Record(TRecordChange::Kind kind, int index, std::vector<TVariant> before) {
    if (!FJournal) return;
    TRecordChange c;
    c.kind = kind;
    c.index = index;
    c.before = std::move(before);
    if (kind != TRecordChange::Deleted) FRecordSet->ReadValues(index, c.after);
    // A post that wrote what was there already changed nothing to undo.
    if (kind == TRecordChange::Edited && c.before == c.after) return;
    FJournal->Written(c);
}

// Stops at the shorter of the two lists and skips fields that are not stored or have no number,
// which keep what the record set holds.
void TKV_DDataSet::AssignStoredValues(const std::vector<TVariant>& values) {
    TKV_DRecord& data = FRecordSet->Data();
    for (int i = 0; i < data.FieldCount() && static_cast<size_t>(i) < values.size(); ++i) {
        TKV_DField* f = data.FieldAt(i);
        if (f->IsStored() && values[static_cast<size_t>(i)].IsNumber())
            f->Value = values[static_cast<size_t>(i)];
    }
}

void TKV_DDataSet::AfterRestore(int index) {
    FCur = index;
    ClampPosition();
    FBof = FEof = RecordCount() == 0;
    InvalidateRows();
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
}

// Guards the three methods that replay a change. They refuse during an edit instead of posting it.
// A new record may also go one past the end: with 3 records, insertion accepts 0 to 3, the others
// 0 to 2. Messages count from 1.
void TKV_DDataSet::CheckCanRestore(int index, bool newRecord) const {
    CheckActive();
    if (FState != dsBrowse) Fail(Tr("Набор данных редактируется"));
    CheckCanModify();
    const int last = newRecord ? RecordCount() : RecordCount() - 1;
    if (index < 0 || index > last)
        Fail(newRecord ? Tr("Нет места для записи %1", index + 1) : Tr("Нет записи %1", index + 1));
}

// Fires no Before or After events and does not call Record, so replaying a change adds no new
// entry to the journal; the same holds for the two methods below.
void TKV_DDataSet::WriteRecordValues(int index, const std::vector<TVariant>& values) {
    CheckCanRestore(index, false);
    AsDatabaseError([&] {
        FRecordSet->GoTo(index);
        AssignStoredValues(values);
        FRecordSet->Post();
    });
    AfterRestore(index);
}

void TKV_DDataSet::InsertRecordValues(int index, const std::vector<TVariant>& values) {
    CheckCanRestore(index, true);
    // Taken before the insertion, which changes the count.
    const int n = RecordCount();
    AsDatabaseError([&] {
        if (index >= n)
            FRecordSet->Last();
        else
            FRecordSet->GoTo(index);
        FRecordSet->InsertRecord();
        AssignStoredValues(values);
        FRecordSet->WriteRecord(index);
    });
    AfterRestore(index);
}

void TKV_DDataSet::DeleteRecordAt(int index) {
    CheckCanRestore(index, false);
    AsDatabaseError([&] {
        FRecordSet->GoTo(index);
        FRecordSet->DeleteRecord();
    });
    AfterRestore(index);
}

void TKV_DDataSet::Post() {
    CheckActive();
    Notify([&](IDataSetListener& l) { l.UpdateData(*this); });
    if (FState != dsEdit && FState != dsInsert) return;
    Fire(BeforePost);
    CheckRequiredFields();
    // The state changes only after this succeeds, so a failed post leaves the row open with its
    // values.
    WithErrorEvent(*this, OnPostError, [&] { InternalPost(); });
    // Tested after the post on purpose: a retried insert may have switched to dsEdit, and FCur
    // then already names the new record.
    if (FState == dsInsert) FCur = FInsertPos;
    FInsertPos = -1;
    FModifiedFields.clear();
    SetState(dsBrowse);
    ClampPosition();
    FBof = FEof = RecordCount() == 0;
    InvalidateRows();
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
    Fire(AfterPost);
}

// Only buffers and state are reset, as nothing has been written yet. After an insert this shows
// the record at the unchanged FCur again.
void TKV_DDataSet::Cancel() {
    CheckActive();
    if (FState != dsEdit && FState != dsInsert) return;
    Fire(BeforeCancel);
    FModifiedFields.clear();
    FInsertPos = -1;
    SetState(dsBrowse);
    ClampPosition();
    InvalidateRows();
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
    Fire(AfterCancel);
}

void TKV_DDataSet::Delete() {
    CheckActive();
    // A row not yet posted exists only in the buffer, so deleting it is a cancel.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0) Fail(Tr("Невозможно выполнить эту операцию с пустым набором данных"));
    CheckCanModify();
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    std::vector<TVariant> before;
    // Kept for the journal, because ClampPosition may move FCur afterwards. When it does not, the
    // record that followed the deleted one becomes current.
    const int deleted = FCur;
    if (FJournal) FRecordSet->ReadValues(FCur, before);
    WithErrorEvent(*this, OnDeleteError, [&] {
        AsDatabaseError([&] {
            FRecordSet->GoTo(FCur);
            FRecordSet->DeleteRecord();
        });
    });
    Record(TRecordChange::Deleted, deleted, std::move(before));
    FModifiedFields.clear();
    SetState(dsBrowse);
    ClampPosition();
    InvalidateRows();
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
    Fire(AfterDelete);
    Fire(AfterScroll);
}

// Keeps the position by index, not by content, and moves to the last record if the set has become
// shorter.
void TKV_DDataSet::Refresh() {
    CheckBrowseMode();
    AsDatabaseError([&] { FRecordSet->Refresh(); });
    int n = RecordCount();
    if (FCur >= n) FCur = n - 1;
    if (FCur < 0 && n > 0) FCur = 0;
    InvalidateRows();
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetChanged(*this); });
}

// ---- bookmarks ----

TBookmark TKV_DDataSet::GetBookmark() const {
    // A row being inserted has no stored record, so its bookmark is empty, as it is for a closed
    // or empty dataset.
    if (!Active()) return TBookmark();
    if (FState == dsBrowse && FCur >= 0) return FCurBuf.Bookmark;
    if (FState == dsEdit) return FEditBuf.Bookmark;
    return TBookmark();
}

// Confirms that the index held in the bookmark can be read and still lies within the record count;
// it does not compare the record's contents.
bool TKV_DDataSet::BookmarkValid(const TBookmark& bookmark) const {
    int index = -1;
    if (!Active() || bookmark.empty() || bookmark.back().IsNull()) return false;
    if (!TKV_DRecordSet::BookmarkIndex(bookmark, index)) return false;
    return index >= 0 && index < RecordCount();
}

void TKV_DDataSet::GotoBookmark(const TBookmark& bookmark) {
    // Comes first because posting a pending insert changes the record count that the check below
    // depends on.
    CheckBrowseMode();
    if (!BookmarkValid(bookmark)) Fail(Tr("Запись не найдена"));
    int index = 0;
    TKV_DRecordSet::BookmarkIndex(bookmark, index);
    Fire(BeforeScroll);
    AsDatabaseError([&] { FRecordSet->GoToBookmark(bookmark); });
    FCur = index;
    FBof = FEof = false;
    LoadCurrent();
    Notify([&](IDataSetListener& l) { l.DataSetScrolled(*this); });
    Fire(AfterScroll);
}

// Orders by record index. An empty bookmark sorts after any other, and two empty ones are equal.
int TKV_DDataSet::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) const {
    if (b1.empty() && b2.empty()) return 0;
    if (b2.empty()) return -1;
    if (b1.empty()) return 1;
    int i1 = -1, i2 = -1;
    TKV_DRecordSet::BookmarkIndex(b1, i1);
    TKV_DRecordSet::BookmarkIndex(b2, i2);
    return i1 < i2 ? -1 : i1 > i2 ? 1 : 0;
}

// ---- rows for views ----

int TKV_DDataSet::RowCount() const {
    return RecordCount() + (FState == dsInsert ? 1 : 0);
}

// Maps a view row to its buffer. With FInsertPos 2, row 2 is the row being inserted, row 3 shows
// record 2, and rows 0 and 1 keep their numbers. The edited row comes from FEditBuf, other rows
// from a cache of one record.
TVariant TKV_DDataSet::RowValue(int row, const TField& field) const {
    TVariant result = TVariant::NullValue();
    const TRowBuffer* buf = nullptr;
    if (!Active() || row < 0 || row >= RowCount()) return result;
    int rec = row;
    if (FState == dsInsert) {
        if (row == FInsertPos)
            buf = &FEditBuf;
        else if (row > FInsertPos)
            rec = row - 1;
    } else if (FState == dsEdit && row == FCur) {
        buf = &FEditBuf;
    }
    if (!buf) {
        if (FRowCacheIndex != rec) {
            // Invalidated before loading, so if a calculation throws, a half-filled cache is not
            // taken for a loaded row.
            FRowCacheIndex = -1;
            LoadRow(rec, FRowCache);
            FRowCacheIndex = rec;
        }
        buf = &FRowCache;
    }
    const TRowBuffer* saved = FDisplayBuf;
    // Redirects field reads to this row without moving the cursor; the earlier pointer is put back
    // even after an exception.
    FDisplayBuf = buf;
    try {
        result = field.Value();
    } catch (...) {
        FDisplayBuf = saved;
        throw;
    }
    FDisplayBuf = saved;
    return result;
}

std::string TKV_DDataSet::RowText(int row, const TField& field) const {
    if (!Active() || row < 0 || row >= RowCount()) return std::string();
    RowValue(row, field);  // loads the row into the cache
    const TRowBuffer* buf = nullptr;
    // Must pick the same buffer as RowValue. The override then covers the whole text handler, so
    // other fields it reads come from this row too.
    if (FState == dsInsert && row == FInsertPos)
        buf = &FEditBuf;
    else if (FState == dsEdit && row == FCur)
        buf = &FEditBuf;
    else
        buf = &FRowCache;
    const TRowBuffer* saved = FDisplayBuf;
    FDisplayBuf = buf;
    std::string text;
    try {
        text = field.DisplayText();
    } catch (...) {
        FDisplayBuf = saved;
        throw;
    }
    FDisplayBuf = saved;
    return text;
}

// Does not depend on the dataset state, only on there being a record set. An unknown name gives a
// default variant instead of an error.
TVariant TKV_DDataSet::HeaderValue(const std::string& name) const {
    if (!FRecordSet) return TVariant();
    TKV_DField* f = FRecordSet->Header().FieldByName(name);
    return f ? f->Value : TVariant();
}

}  // namespace rp
