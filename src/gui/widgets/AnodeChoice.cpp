/*
 * Turns a wavelength into a combo choice by looking up the anode record and passing its Z as text.
 */
#include "gui/widgets/AnodeChoice.h"

#include "core/formats/Measurement.h"
#include "gui/widgets/KVComb.h"

namespace rpgui {

bool SelectAnodeOfWavelength(TKVLookupComboBox& anodes, double wavelength) {
    const rp::TAnodeRec* a = rp::AnodeOfWavelength(wavelength);
    if (!a) return false;
    anodes.SetComboText(QString::number(a->Z));
    return true;
}

}  // namespace rpgui
