#pragma once
// TKVRadioGroup: a titled group of radio buttons read and set by item index, as the step
// dialogs use it for their choices.
//
//     auto* g = new rpgui::TKVRadioGroup(QStringLiteral("Вид сглаживания"),
//                                        {"Линейное", "Кубическое ", "Медианное"}, 1, panel);
//     connect(g, &rpgui::TKVRadioGroup::Clicked, this, [this](int i) { ... });
//     g->ItemIndex();          // 1
//     g->SelectedText();       // "Кубическое "
//     g->Body()->addWidget(spinEdit);   // further controls inside the group, below the items
//
// Clicked is emitted when the user (or a test, through Button(i)->click()) picks an item,
// also the one already selected; SetItemIndex selects without emitting.
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace rpgui {

class TKVRadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    TKVRadioGroup(const QString& caption, const QStringList& items, int itemIndex,
                  QWidget* parent = nullptr);

    QStringList Items() const;
    // Replaces the items (the selection is cleared).
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);  // −1 clears the selection
    // The text of the selected item (empty when none).
    QString SelectedText() const;
    QRadioButton* Button(int index) const;
    int Count() const { return int(FButtons.size()); }
    // The layout of the group: the items, then whatever a dialog adds.
    QVBoxLayout* Body() const { return FLayout; }

  signals:
    void Clicked(int index);

  private:
    QButtonGroup* FGroup = nullptr;
    QList<QRadioButton*> FButtons;
    QVBoxLayout* FLayout = nullptr;
};

// A spin edit of the step dialogs whose value changes by its arrows only (no typing).
void DisableTyping(QSpinBox* spin);

}  // namespace rpgui
