#pragma once
// The anode chooser set from a wavelength: a window starts from the anode of the file its
// array came from (rp::TKV_GetXY::FWavelength):
//
//     TFCalcMax::SetData(array, caption, copyMode);
//     SelectAnodeOfWavelength(*KVL, array.FWavelength);   // KVL: items the anodes, values Z
//
// A wavelength that fits no anode of the table (or none at all) leaves the choice as it is.
class QWidget;

namespace rpgui {

class TKVLookupComboBox;

// A drop-down list of the anode table (items the symbols, values the atomic numbers) named
// `name`, with the anode of atomic number `z` chosen (none in the table: the first).
TKVLookupComboBox* AnodeCombo(QWidget* parent, const char* name, int z);

// True when an anode was chosen.
bool SelectAnodeOfWavelength(TKVLookupComboBox& anodes, double wavelength);

}  // namespace rpgui
