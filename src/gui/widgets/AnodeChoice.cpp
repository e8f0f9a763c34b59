/*
 * Builds a drop-down list from the anode table and later moves its choice to the anode that
 * matches a wavelength. Both functions address an entry by its atomic number written as decimal
 * text, so they must format it alike.
 */
#include "gui/widgets/AnodeChoice.h"

#include "core/files/Anodes.h"
#include "core/formats/Measurement.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVComb.h"

namespace rpgui {

TKVLookupComboBox* AnodeCombo(QWidget* parent, const char* name, int z) {
    auto* c = new TKVLookupComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetStyle(TKVLookupComboBox::csDropDownList);
    QStringList items, values;
    for (const rp::TAnodeRec& a : rp::Anodes()) {
        items << ToQString(a.Name);
        values << QString::number(a.Z);
    }
    c->SetItems(items);
    c->SetValues(values);
    c->SetEnableValues(true);
    // An atomic number absent from the table falls back to the first value, and an empty table
    // gives an empty string.
    c->SetComboText(values.contains(QString::number(z)) ? QString::number(z) : values.value(0));
    return c;
}

bool SelectAnodeOfWavelength(TKVLookupComboBox& anodes, double wavelength) {
    const rp::TAnodeRec* a = rp::AnodeOfWavelength(wavelength);
    if (!a) return false;
    anodes.SetComboText(QString::number(a->Z));
    return true;
}

}  // namespace rpgui
