#pragma once
// TKVLookupComboBox: a drop-down list that shows display texts (Items) but reads and writes a
// parallel list of keys (Values) through ComboText. The windows use it for anode, shape,
// method and operation choices.
//
//     auto* cb = new rpgui::TKVLookupComboBox(parent);
//     cb->SetItems({"Медь (Cu)", "Кобальт (Co)"});
//     cb->SetValues({"29", "27"});
//     cb->SetEnableValues(true);           // the forms' setting: a list without free text
//     cb->SetComboText("27");              // selects "Кобальт (Co)"
//     cb->ComboText();                     // "27"
//     cb->LoadFromIni("model.ini", "Combo", "ANOD");   // lists named by ITEMS_ANOD / VALUES_ANOD
//
// Rules: ComboText reads the key of the selected item (empty when nothing is selected or
// Values has no line for it); writing a key that is not in Values clears the selection.
// With EnableValues false the combo works on Items instead of Values, and an editable style
// reads and writes the edit text. Any change of Values while EnableValues is set clears the
// selection (unless the list is dropped down).
#include <QComboBox>
#include <QStringList>

namespace rpgui {

class TKVLookupComboBox : public QComboBox {
    Q_OBJECT
  public:
    // Styles of the combo: two editable ones (an edit over a list, an edit with a drop-down)
    // and the drop-down list without free text (the owner-drawn ones behave as that list).
    enum TComboStyle {
        csDropDown,
        csSimple,
        csDropDownList,
        csOwnerDrawFixed,
        csOwnerDrawVariable
    };

    explicit TKVLookupComboBox(QWidget* parent = nullptr);

    // ---- lists --------------------------------------------------------------------------
    QStringList Items() const;
    void SetItems(const QStringList& items);  // the selection is kept by index where it fits
    const QStringList& Values() const { return FValues; }
    void SetValues(const QStringList& values);  // a copy

    // ---- properties ---------------------------------------------------------------------
    bool EnableValues() const { return FEnableValues; }
    void SetEnableValues(bool enable);
    TComboStyle Style() const { return FStyle; }
    void SetStyle(TComboStyle style);
    virtual QString ComboText() const;
    virtual void SetComboText(const QString& text);
    // The selected index (−1 for none).
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }

    // Loads Items and Values from the text files that the entries "ITEMS_" + suffix and
    // "VALUES_" + suffix of `section` in the INI file `fileName` name (one item per line).
    // An empty or missing entry leaves that list as it is; a relative file name is looked up
    // beside the INI file first, then in the current folder. Raises rp::InOutError when a
    // named file cannot be read.
    virtual void LoadFromIni(const QString& fileName, const QString& section,
                             const QString& suffix);

    void showPopup() override;
    void hidePopup() override;
    bool IsDroppedDown() const { return FDropped; }

  private:
    bool IsEditableStyle() const { return FStyle == csDropDown || FStyle == csSimple; }
    void ApplyStyle();
    void ResetSelection();

    QStringList FValues;
    bool FEnableValues = false;
    TComboStyle FStyle = csDropDown;
    bool FDropped = false;
};

// A drop-down list of choices named `name`: `texts` shown, the parallel `keys` read and
// written through ComboText, the key `selected` chosen (none when it is not among the keys).
//
//     CBMO = rpgui::MakeChoiceCombo(page, "CBMO", {"Нелдер-Мид", "Левенберг-Марквардт"},
//                                   {"opti", "lm"}, "lm");
TKVLookupComboBox* MakeChoiceCombo(QWidget* parent, const char* name, const QStringList& texts,
                                   const QStringList& keys, const QString& selected);

// The value of `key` in `section` of an INI text (section and key names compared without
// regard to case, blanks around the value trimmed, surrounding quotes removed); `found`
// tells whether the entry exists.
QString IniValue(const QString& iniText, const QString& section, const QString& key,
                 bool* found = nullptr);

}  // namespace rpgui
