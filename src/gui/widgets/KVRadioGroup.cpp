/*
 * Runs a titled set of exclusive radio buttons in which an item's position in FButtons is also its
 * id in the button group and its slot in the layout. SetItems keeps the three in step, so the
 * index that ItemIndex returns and Clicked carries fits FButtons directly. DisableTyping is a
 * separate helper for spin boxes.
 */
#include "gui/widgets/KVRadioGroup.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rpgui {

TKVRadioGroup::TKVRadioGroup(const QString& caption, const QStringList& items, int itemIndex,
                             QWidget* parent)
    : QGroupBox(caption, parent) {
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(8, 4, 8, 6);
    FLayout->setSpacing(2);
    FGroup = new QButtonGroup(this);
    FGroup->setExclusive(true);
    SetItems(items);
    SetItemIndex(itemIndex);
    connect(FGroup, &QButtonGroup::idClicked, this, [this](int id) { emit Clicked(id); });
}

QStringList TKVRadioGroup::Items() const {
    QStringList out;
    for (const QRadioButton* b : FButtons) out.append(b->text());
    return out;
}

void TKVRadioGroup::SetItems(const QStringList& items) {
    for (QRadioButton* b : FButtons) {
        FGroup->removeButton(b);
        delete b;
    }
    FButtons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        FGroup->addButton(b, i);
        FButtons.append(b);
        // Inserting at i instead of appending keeps the items above the widgets a dialog has added
        // through Body().
        FLayout->insertWidget(i, b);
    }
}

int TKVRadioGroup::ItemIndex() const {
    // The group reports -1 while no button is checked.
    return FGroup->checkedId();
}

// Any index outside the list, such as 3 with three items, clears the selection just as -1 does.
void TKVRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < FButtons.size()) {
        FButtons[index]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift the rule to clear it.
    FGroup->setExclusive(false);
    for (QRadioButton* b : FButtons) b->setChecked(false);
    FGroup->setExclusive(true);
}

QString TKVRadioGroup::SelectedText() const {
    const int i = ItemIndex();
    return i >= 0 && i < FButtons.size() ? FButtons[i]->text() : QString();
}

QRadioButton* TKVRadioGroup::Button(int index) const {
    return index >= 0 && index < FButtons.size() ? FButtons[index] : nullptr;
}

void DisableTyping(QSpinBox* spin) {
    if (auto* edit = spin->findChild<QLineEdit*>()) edit->setReadOnly(true);
}

}  // namespace rpgui
