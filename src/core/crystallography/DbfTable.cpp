/*
 * Converts typed texts to the stored forms of dBase fields and back, and moves one editable row
 * over the records of a store. A typed text normally passes DbfNormalizeValue on its way into
 * FPending, the copy of the row being edited, and Post checks the editable fields again before the
 * store gets the record. Reading runs the other way, from FPending or the store through
 * DbfDisplayText. Listeners are told after the cursor's fields have changed, so they can read it
 * from inside the call. CheckBrowseMode settles an open edit before a move, an insert or a
 * refresh.
 */
#include "core/crystallography/DbfTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"

namespace rp {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string Quoted(std::string_view s) {
    return "«" + std::string(s) + "»";
}

// Century years need the division by 400: 2000 is a leap year, 1900 is not.
bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool ValidDate(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    // Month 2 gains a day in a leap year, so day 29 passes for 2000 and fails for 1900. The range
    // test above keeps the index m - 1 inside the table.
    return d <= days[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

// Reads `count` digits at `pos` of `s` (false when one is not a digit).
bool Digits(std::string_view s, size_t pos, size_t count, int& out) {
    // Tested before the loop, so that s[i] stays inside the text.
    if (pos + count > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Length and separators choose the form, and ValidDate then decides alone. The outputs count only
// when the result is true, since a form that fails halfway may already have written some of them.
bool ParseDate(std::string_view t, int& y, int& m, int& d) {
    if (t.size() == 8 && Digits(t, 0, 4, y) && Digits(t, 4, 2, m) && Digits(t, 6, 2, d))
        return ValidDate(y, m, d);
    if (t.size() == 10 && t[2] == '.' && t[5] == '.' && Digits(t, 0, 2, d) && Digits(t, 3, 2, m) &&
        Digits(t, 6, 4, y))
        return ValidDate(y, m, d);
    if (t.size() == 10 && t[4] == '-' && t[7] == '-' && Digits(t, 0, 4, y) && Digits(t, 5, 2, m) &&
        Digits(t, 8, 2, d))
        return ValidDate(y, m, d);
    return false;
}

}  // namespace

// ---- fields and values -------------------------------------------------------------------

TDbfFieldType TDbfFieldDesc::Type() const {
    // toupper is undefined for negative values, hence the cast to unsigned char. A lower-case code
    // such as 'n' counts as its capital.
    switch (std::toupper(static_cast<unsigned char>(TypeCode))) {
        case 'C':
            return TDbfFieldType::Character;
        case 'N':
        case 'F':
            return TDbfFieldType::Numeric;
        case 'L':
            return TDbfFieldType::Logical;
        case 'D':
            return TDbfFieldType::Date;
        default:
            return TDbfFieldType::Other;
    }
}

std::string TDbfFieldDesc::Describe() const {
    std::string s = Name + " (" + std::string(1, TypeCode) + " " + std::to_string(Width);
    if (Type() == TDbfFieldType::Numeric && Decimals > 0) s += "." + std::to_string(Decimals);
    return s + ")";
}

// The same text can differ in length: «да» takes 2 bytes in Windows-1251 and 4 in UTF-8.
size_t DbfEncodedLength(std::string_view utf8, TDbfCodePage codePage) {
    return codePage == TDbfCodePage::Utf8 ? utf8.size() : Utf8ToCp1251(utf8).size();
}

// Stored numbers use the point whatever separator the user types, so '.' is fixed here.
bool DbfNumericValue(std::string_view stored, double& out) {
    const std::string_view t = Trim(stored);
    return !t.empty() && TryParseNumber(t, out, '.') && std::isfinite(out);
}

std::string DbfNormalizeValue(const TDbfFieldDesc& f, std::string_view text, char sep,
                              TDbfCodePage codePage) {
    const std::string_view t = Trim(text);
    switch (f.Type()) {
        case TDbfFieldType::Character: {
            std::string s(t);
            // A character that Windows-1251 lacks does not survive the way there and back, so any
            // difference means the text would be stored altered. It is refused instead.
            if (codePage == TDbfCodePage::Cp1251 && Cp1251ToUtf8(Utf8ToCp1251(s)) != s)
                throw Error(
                    Tr("Текст %1 содержит знаки, которых нет в кодировке Windows-1251 "
                       "таблицы (поле %2)",
                       Quoted(s), f.Describe()));
            if (DbfEncodedLength(s, codePage) > size_t(f.Width))
                throw Error(Tr("Текст %1 не помещается в поле %2: не более %3 знаков", Quoted(s),
                               f.Describe(), f.Width));
            return s;
        }
        case TDbfFieldType::Numeric: {
            // An empty text is a valid value and stays empty; it does not become 0.
            if (t.empty()) return {};
            double v = ParseNumber(t, sep);  // the standard conversion error
            if (!std::isfinite(v))
                throw ConvertError("'" + std::string(t) + "' is not a valid floating point value");
            const int decimals = std::clamp(f.Decimals, 0, 15);
            const double scale = std::pow(10.0, decimals);
            // A value that rounds to zero becomes plain 0, or printf would keep its sign: -0.004
            // with 2 decimals scales to -0.4, rounds to 0 and is stored as "0.00", not "-0.00".
            if (std::fabs(v) * scale < 1e17 && RoundHalfEven(v * scale) == 0) v = 0;
            std::string s;
            // Below 1e15 and with at most 15 decimals the text needs some 33 characters, well
            // within the buffer. Larger magnitudes take the general format.
            if (std::fabs(v) < 1e15) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
                s = buf;
            } else {
                s = FormatGeneral(v, '.');
            }
            // Sign and point count towards the width: 123456.78 in a field of width 8 with 2
            // decimals gives 9 characters and is refused, not cut.
            if (s.size() > size_t(f.Width))
                throw Error(
                    Tr("Число %1 не помещается в поле %2: не более %3 знаков вместе со "
                       "знаком и %4 знаками после запятой",
                       Quoted(t), f.Describe(), f.Width, f.Decimals));
            return s;
        }
        case TDbfFieldType::Logical: {
            // "?" is dBase's mark for a logical value not yet set, so it is stored as empty.
            if (t.empty() || t == "?") return {};
            const std::string l = AsciiLower(t);  // Latin letters only; Cyrillic forms listed
            // What a user types in either language (no text of the interface).
            for (const char* yes :
                 {"t", "y", "1", "true", "yes", "д", "Д", "да", "Да", "ДА"})  // untranslated
                if (l == yes) return "T";
            for (const char* no :
                 {"f", "n", "0", "false", "no", "н", "Н", "нет", "Нет", "НЕТ"})  // untranslated
                if (l == no) return "F";
            throw Error(
                Tr("Поле %1 принимает T (да) или F (нет), а не %2", f.Describe(), Quoted(t)));
        }
        case TDbfFieldType::Date: {
            if (t.empty()) return {};
            int y = 0, m = 0, d = 0;
            if (!ParseDate(t, y, m, d))
                throw Error(Tr("Дата %1 не распознана (поле %2): ожидается ДД.ММ.ГГГГ", Quoted(t),
                               f.Describe()));
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
            return buf;
        }
        // Leaves the switch for the error below. Post skips fields of this type, so their stored
        // text goes back unchanged.
        case TDbfFieldType::Other:
            break;
    }
    throw Error(Tr("Поле %1 нельзя изменить в этой таблице", f.Describe()));
}

std::string DbfDisplayText(const TDbfFieldDesc& f, std::string_view stored, char sep) {
    std::string s(Trim(stored));
    if (f.Type() == TDbfFieldType::Numeric) {
        double v = 0;
        // Only a readable number gets the user's separator; other text in a numeric field is shown
        // as it stands.
        if (DbfNumericValue(s, v)) std::replace(s.begin(), s.end(), '.', sep);
    } else if (f.Type() == TDbfFieldType::Date) {
        int y = 0, m = 0, d = 0;
        // The length test admits just the eight-digit stored form. A text that is no valid date
        // stays as it is, so the user can see and correct it.
        if (s.size() == 8 && ParseDate(s, y, m, d)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
            s = buf;
        }
    }
    return s;
}

// ---- memory store --------------------------------------------------------------------------

void TDbfMemoryStore::AddRecord(std::vector<std::string> values, bool deleted) {
    // Missing values become empty and surplus ones are dropped. Value indexes without a check and
    // relies on one text per field.
    values.resize(FFields.size());
    FRecords.push_back({std::move(values), deleted});
}

std::string TDbfMemoryStore::Value(int record, int field) const {
    return FRecords[size_t(record)].values[size_t(field)];
}

void TDbfMemoryStore::WriteRecord(int record, const std::vector<std::string>& values) {
    if (ReadOnly) throw Error(Tr("Таблица открыта только для чтения"));
    // Appending adds a blank record first, so that at() below finds it. An index further out makes
    // at() throw.
    if (record == RecordCount()) FRecords.push_back({});
    Record& r = FRecords.at(size_t(record));
    r.values = values;
    r.values.resize(FFields.size());
    ++FWrites;
}

void TDbfMemoryStore::MarkDeleted(int record, bool deleted) {
    if (ReadOnly) throw Error(Tr("Таблица открыта только для чтения"));
    FRecords.at(size_t(record)).deleted = deleted;
}

// ---- cursor ------------------------------------------------------------------------------

void TDbfCursor::Require(bool active) const {
    if (active && !FStore) throw Error(Tr("Таблица не открыта"));
}

void TDbfCursor::Notify(std::function<void()> Listener::*event) {
    // A copy: a listener may add or remove listeners while it is told.
    const auto listeners = FListeners;
    for (const auto& [owner, l] : listeners)
        if (l.*event) (l.*event)();
}

void TDbfCursor::SetState(TState s) {
    if (FState == s) return;
    FState = s;
    Notify(&Listener::EditingChanged);
}

void TDbfCursor::AddListener(const void* owner, Listener l) {
    // An owner has at most one listener: adding again replaces the earlier one and moves it to the
    // end of the calling order.
    RemoveListener(owner);
    FListeners.emplace_back(owner, std::move(l));
}

void TDbfCursor::RemoveListener(const void* owner) {
    FListeners.erase(std::remove_if(FListeners.begin(), FListeners.end(),
                                    [owner](const auto& p) { return p.first == owner; }),
                     FListeners.end());
}

void TDbfCursor::SetStore(IDbfStore* store) {
    FStore = store;
    // Looked up again for the new store before anyone is notified, because the index belongs to
    // one store's field list and DisplayText uses it.
    FindShownField();
    FPending.clear();
    FModified = false;
    FState = store ? dsBrowse : dsInactive;
    FRow = store && store->RecordCount() > 0 ? 0 : -1;
    Notify(&Listener::ActiveChanged);
    Notify(&Listener::EditingChanged);
    Notify(&Listener::DataChanged);
    Notify(&Listener::Scrolled);
}

bool TDbfCursor::CanModify() const {
    return FStore && FStore->CanModify();
}

int TDbfCursor::FieldCount() const {
    return FStore ? FStore->FieldCount() : 0;
}

const TDbfFieldDesc& TDbfCursor::Field(int index) const {
    Require(true);
    return FStore->Field(index);
}

int TDbfCursor::FieldIndex(std::string_view name) const {
    const std::string n = AsciiLower(name);
    for (int i = 0; i < FieldCount(); ++i)
        if (AsciiLower(FStore->Field(i).Name) == n) return i;
    return -1;
}

int TDbfCursor::RecordCount() const {
    return FStore ? FStore->RecordCount() : 0;
}

int TDbfCursor::RowCount() const {
    return RecordCount() + (FState == dsInsert ? 1 : 0);
}

bool TDbfCursor::IsDeleted(int row) const {
    return FStore && row >= 0 && row < FStore->RecordCount() && FStore->IsDeleted(row);
}

void TDbfCursor::SetRecNo(int row) {
    Require(true);
    if (RowCount() == 0) return;
    row = std::clamp(row, 0, RowCount() - 1);
    // Asking for the current row leaves an open edit alone. Next on the last row does the same,
    // since the clamp brings it back to that row.
    if (row == FRow) return;
    CheckBrowseMode();
    // Settling the edit can change the row count, so the target is clamped again. With 5 records
    // and an untouched new row there are 6 rows, and 5 once the insert is cancelled.
    row = std::clamp(row, 0, RowCount() - 1);
    if (row == FRow) return;
    FRow = row;
    Notify(&Listener::Scrolled);
}

void TDbfCursor::First() {
    SetRecNo(0);
}

void TDbfCursor::Prior() {
    SetRecNo(FRow - 1);
}

void TDbfCursor::Next() {
    SetRecNo(FRow + 1);
}

void TDbfCursor::Last() {
    SetRecNo(RowCount() - 1);
}

void TDbfCursor::LoadPending(int record) {
    // Starts with an empty text for each field; record -1 matches no record and so yields the
    // blank row of an insert.
    FPending.assign(size_t(FieldCount()), std::string());
    if (record >= 0 && record < RecordCount())
        for (int f = 0; f < FieldCount(); ++f) FPending[size_t(f)] = FStore->Value(record, f);
    FModified = false;
}

void TDbfCursor::Edit() {
    Require(true);
    if (IsEditing()) return;
    if (!CanModify()) throw Error(Tr("Таблица открыта только для чтения"));
    // An empty table has no row to edit, so editing starts a new one.
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    LoadPending(FRow);
    SetState(dsEdit);
}

void TDbfCursor::Insert() {
    Require(true);
    // Settles the open edit first, so that the row remembered below is where the cursor rests
    // afterwards and Cancel can return to it.
    CheckBrowseMode();
    if (!CanModify()) throw Error(Tr("Таблица открыта только для чтения"));
    FRowBeforeInsert = FRow;
    LoadPending(-1);
    // Set directly and not through SetState, which would notify listeners while FRow still points
    // at the old row.
    FState = dsInsert;
    FRow = RecordCount();
    Notify(&Listener::EditingChanged);
    Notify(&Listener::DataChanged);
    Notify(&Listener::Scrolled);
}

void TDbfCursor::Post() {
    Require(true);
    if (!IsEditing()) return;
    // Works on a copy and changes no state until the store has accepted the record. If a value or
    // the write raises an error, the row stays in editing with its pending texts.
    std::vector<std::string> values(FPending);
    for (int f = 0; f < FieldCount(); ++f)
        if (FStore->Field(f).Editable())
            values[size_t(f)] =
                DbfNormalizeValue(FStore->Field(f), values[size_t(f)], Sep, FStore->CodePage());
    // Taken while FState still tells an insert from an edit; a new record goes to index
    // RecordCount().
    const int record = FState == dsInsert ? RecordCount() : FRow;
    FStore->WriteRecord(record, values);
    FPending.clear();
    FModified = false;
    FState = dsBrowse;
    FRow = record;
    Notify(&Listener::EditingChanged);
    Notify(&Listener::DataChanged);
    Notify(&Listener::Scrolled);
}

void TDbfCursor::Cancel() {
    Require(true);
    if (!IsEditing()) return;
    const bool inserting = FState == dsInsert;
    FPending.clear();
    FModified = false;
    FState = dsBrowse;
    if (inserting) {
        // Back to the row left by Insert, or to -1 when there are no records, as in a table that
        // was empty before.
        FRow = RecordCount() == 0 ? -1 : std::clamp(FRowBeforeInsert, 0, RecordCount() - 1);
        Notify(&Listener::EditingChanged);
        Notify(&Listener::DataChanged);
        Notify(&Listener::Scrolled);
    } else {
        Notify(&Listener::EditingChanged);
        // Dropping an edit changes the texts of this one row, so RowChanged is enough and the grid
        // need not reload all the data.
        if (FRow >= 0) {
            const auto listeners = FListeners;
            for (const auto& [owner, l] : listeners)
                if (l.RowChanged) l.RowChanged(FRow);
        }
    }
}

void TDbfCursor::Delete() {
    Require(true);
    // The new row is not in the store yet, so dropping it is all that deletion means here.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FRow < 0 || RecordCount() == 0) throw Error(Tr("Таблица пуста: удалять нечего"));
    if (!CanModify()) throw Error(Tr("Таблица открыта только для чтения"));
    // Pending changes are discarded, not posted, before the record is marked. The current row
    // stays where it is.
    if (FState == dsEdit) Cancel();
    FStore->MarkDeleted(FRow, true);
    Notify(&Listener::DataChanged);
}

void TDbfCursor::Refresh() {
    Require(true);
    CheckBrowseMode();
    if (RecordCount() == 0)
        FRow = -1;
    else
        FRow = std::clamp(FRow, 0, RecordCount() - 1);
    Notify(&Listener::DataChanged);
    Notify(&Listener::Scrolled);
}

void TDbfCursor::CheckBrowseMode() {
    if (!IsEditing()) return;
    if (FModified)
        Post();
    else
        Cancel();
}

std::string TDbfCursor::CellText(int row, int field) const {
    if (!FStore || field < 0 || field >= FieldCount()) return {};
    // The row being edited is read from FPending, so unposted values show at once. This also
    // serves the new row, which has no record.
    if (IsEditing() && row == FRow) return FPending[size_t(field)];
    if (row >= 0 && row < RecordCount()) return FStore->Value(row, field);
    return {};
}

std::string TDbfCursor::DisplayText(int row, int field) const {
    if (!FStore || field < 0 || field >= FieldCount()) return {};
    const std::string shown = DbfDisplayText(FStore->Field(field), CellText(row, field), Sep);
    return field == FShownField ? FShown(shown) : shown;
}

void TDbfCursor::SetCellText(int field, std::string_view text) {
    Require(true);
    if (field < 0 || field >= FieldCount()) throw Error(Tr("Нет такого поля"));
    const TDbfFieldDesc& f = FStore->Field(field);
    const std::string current = CellText(FRow, field);
    // Text equal to the shown wording means the user left the cell alone, so the stored value is
    // kept; normalising it would store the wording itself.
    const std::string value = field == FShownField && text == FShown(current)
                                  ? current
                                  : DbfNormalizeValue(f, text, Sep, FStore->CodePage());
    // Comes after normalising, so a refused value does not open an edit.
    if (!IsEditing()) Edit();
    // Retyping the same value in an untouched edit leaves it unmodified, and moving away then
    // cancels it without a write. A new row is marked modified even by an empty value, so it will
    // be posted.
    if (FPending[size_t(field)] == value && FState == dsEdit && !FModified) return;
    FPending[size_t(field)] = value;
    FModified = true;
    const auto listeners = FListeners;
    for (const auto& [owner, l] : listeners)
        if (l.RowChanged) l.RowChanged(FRow);
}

void TDbfCursor::SetShownText(std::string_view field, TShownText shown) {
    FShownName = std::string(field);
    FShown = std::move(shown);
    FindShownField();
    Notify(&Listener::DataChanged);
}

void TDbfCursor::FindShownField() {
    // With no wording function or no such field the index is -1, which matches no valid field in
    // DisplayText.
    FShownField = FStore && FShown ? FieldIndex(FShownName) : -1;
}

}  // namespace rp
