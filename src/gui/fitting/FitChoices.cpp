/*
 * Turns the core's lists of keys and texts into lookup combo boxes, and holds the shortened list
 * of weights for the windows.
 */
#include "gui/fitting/FitChoices.h"

#include <QStringList>

#include "gui/widgets/KVComb.h"

namespace rpgui {

TKVLookupComboBox* ChoiceCombo(QWidget* parent, const char* name,
                               const std::vector<rp::TDecomposeChoice>& choices,
                               const char* selected) {
    auto* cb = new TKVLookupComboBox(parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->SetStyle(TKVLookupComboBox::csDropDownList);
    QStringList items, values;
    for (const auto& c : choices) {
        items << QString::fromUtf8(c.text);
        values << QString::fromUtf8(c.key);
    }
    cb->SetItems(items);
    cb->SetValues(values);
    cb->SetEnableValues(true);
    // The selection is given as a key, so it follows the filling and enabling of the values.
    cb->SetComboText(QString::fromUtf8(selected));
    return cb;
}

const std::vector<rp::TDecomposeChoice>& WindowWeights() {
    // Copies the first two entries of the core's list on the first call, so the order of that list
    // decides which weights the windows offer.
    static const std::vector<rp::TDecomposeChoice> v(rp::DecomposeWeights().begin(),
                                                     rp::DecomposeWeights().begin() + 2);
    return v;
}

}  // namespace rpgui
