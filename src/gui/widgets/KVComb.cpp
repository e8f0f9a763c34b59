/*
 * Lets callers select and read a combo box entry by key while the user sees a text. A read takes
 * the current index and returns the key at the same position; a write looks the key up and sets
 * that index. With keys switched off, the same two calls work on the item texts or the edit text.
 * Lists come from the caller or from text files named in an INI file. Changing the keys resets the
 * selection, so the wanted key is written after the lists are set.
 */
#include "gui/widgets/KVComb.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

#include "core/common/FileUtil.h"
#include "core/common/TextCodec.h"
#include "gui/shell/QtText.h"

namespace rpgui {

namespace {

// A key is found as written; failing that, regardless of case.
int IndexOfKey(const QStringList& list, const QString& key) {
    // The exact pass comes first so that keys differing by case alone stay distinct: in {"lm",
    // "LM"}, "LM" gives 1, while "Lm" falls through to the second pass and gives 0.
    const int exact = int(list.indexOf(key));
    if (exact >= 0) return exact;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString ReadText8(const QString& fileName) {
    const std::string bytes = rp::ReadWholeFile(QFile::encodeName(fileName).toStdString());
    QString text = QString::fromStdString(rp::DecodeText8(bytes));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace

TKVLookupComboBox* MakeChoiceCombo(QWidget* parent, const char* name, const QStringList& texts,
                                   const QStringList& keys, const QString& selected) {
    auto* cb = new TKVLookupComboBox(parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->SetStyle(TKVLookupComboBox::csDropDownList);
    cb->SetItems(texts);
    cb->SetValues(keys);
    cb->SetEnableValues(true);
    // Must come last: SetEnableValues resets the selection, and before it the text would be looked
    // up among the shown texts instead of the keys.
    cb->SetComboText(selected);
    return cb;
}

QString IniValue(const QString& iniText, const QString& section, const QString& key, bool* found) {
    if (found) *found = false;
    bool inSection = false;
    for (const QString& raw : TextLines(iniText)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QChar(';'))) continue;
        if (line.startsWith(QChar('['))) {
            const int close = int(line.indexOf(QChar(']')));
            // Without a closing bracket the rest of the line is the name. For "[ab]" close is 3,
            // so mid(1, 2) gives "ab".
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const int eq = int(line.indexOf(QChar('=')));
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0) continue;
        QString v = line.mid(eq + 1).trimmed();
        // The length test keeps a value that is a single quote character from counting as a quoted
        // pair.
        if (v.size() >= 2 && ((v.startsWith(QChar('"')) && v.endsWith(QChar('"'))) ||
                              (v.startsWith(QChar('\'')) && v.endsWith(QChar('\'')))))
            v = v.mid(1, v.size() - 2);
        if (found) *found = true;
        return v;
    }
    return QString();
}

TKVLookupComboBox::TKVLookupComboBox(QWidget* parent) : QComboBox(parent) {
    ApplyStyle();
    setCurrentIndex(-1);
}

QStringList TKVLookupComboBox::Items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

void TKVLookupComboBox::SetItems(const QStringList& items) {
    const int index = currentIndex();
    const QString edit = IsEditableStyle() ? currentText() : QString();
    {
        const QSignalBlocker block(this);
        clear();
        addItems(items);
        // Filling an empty combo makes Qt select the first item, so the old index, or -1, is set
        // explicitly.
        setCurrentIndex(index < count() ? index : -1);
    }
    if (IsEditableStyle() && index < 0) setEditText(edit);
    // Signals were blocked during the rebuild, so listeners hear once, about the finished list,
    // even if the index is the same as before.
    emit currentIndexChanged(currentIndex());
}

void TKVLookupComboBox::SetValues(const QStringList& values) {
    FValues = values;
    if (FEnableValues) ResetSelection();
}

void TKVLookupComboBox::SetEnableValues(bool enable) {
    if (enable == FEnableValues) return;
    FEnableValues = enable;
    // Free text has no key, so an editable style gives way to the plain list. Switching keys off
    // later does not bring the old style back.
    if (enable && IsEditableStyle()) {
        FStyle = csDropDownList;
        ApplyStyle();
    }
    ResetSelection();
}

void TKVLookupComboBox::SetStyle(TComboStyle style) {
    if (FEnableValues && (style == csDropDown || style == csSimple)) style = csDropDownList;
    if (style == FStyle) return;
    FStyle = style;
    ApplyStyle();
}

void TKVLookupComboBox::ApplyStyle() {
    const int index = currentIndex();
    setEditable(IsEditableStyle());
    // Otherwise pressing Enter in the edit would add the typed text to the items.
    if (isEditable()) setInsertPolicy(QComboBox::NoInsert);
    if (currentIndex() != index) setCurrentIndex(index);
}

void TKVLookupComboBox::ResetSelection() {
    if (!FDropped) SetComboText(QString());
}

QString TKVLookupComboBox::ComboText() const {
    if (IsEditableStyle() && !FEnableValues) return currentText();
    const int index = currentIndex();
    if (index < 0 || (FEnableValues && FValues.size() < index + 1)) return QString();
    return FEnableValues ? FValues[index] : itemText(index);
}

void TKVLookupComboBox::SetComboText(const QString& text) {
    if (text == ComboText()) return;
    if (FStyle != csDropDown) {
        int index = IndexOfKey(FEnableValues ? FValues : Items(), text);
        // Values may be longer than Items; a key without an item to show counts as not found.
        if (index >= count()) index = -1;
        // Updates are resumed only if they were on before, so a caller's own suspension stays in
        // force.
        const bool suspend = FStyle != csSimple && updatesEnabled();
        if (suspend) setUpdatesEnabled(false);
        setCurrentIndex(index);
        if (suspend) setUpdatesEnabled(true);
        if (index >= 0) return;
    }
    if (IsEditableStyle()) setEditText(text);
}

void TKVLookupComboBox::LoadFromIni(const QString& fileName, const QString& section,
                                    const QString& suffix) {
    if (!QFileInfo::exists(fileName)) return;  // as an INI file without the entries
    const QString ini = ReadText8(fileName);
    const QDir iniDir = QFileInfo(fileName).absoluteDir();
    auto listOf = [&](const QString& key, QStringList& out) {
        const QString name = IniValue(ini, section, key + suffix).trimmed();
        if (name.isEmpty()) return false;
        QString path = name;
        if (QFileInfo(name).isRelative() && QFileInfo::exists(iniDir.filePath(name)))
            path = iniDir.filePath(name);
        out = TextLines(ReadText8(path));
        return true;
    };
    QStringList items, values;
    // Both files are read before either list is set, so an exception from reading leaves the combo
    // unchanged.
    const bool haveItems = listOf(QStringLiteral("ITEMS_"), items);
    const bool haveValues = listOf(QStringLiteral("VALUES_"), values);
    if (haveItems) SetItems(items);
    if (haveValues) SetValues(values);
}

void TKVLookupComboBox::showPopup() {
    FDropped = true;
    QComboBox::showPopup();
}

void TKVLookupComboBox::hidePopup() {
    // The flag is cleared after the base call, so ResetSelection still leaves the selection alone
    // while the list is closing.
    QComboBox::hidePopup();
    FDropped = false;
}

}  // namespace rpgui
