#pragma once
// The anode chooser set from a wavelength: a window starts from the anode of the file its
// array came from (rp::TKV_GetXY::FWavelength):
//
//     TFCalcMax::SetData(array, caption, copyMode);
//     SelectAnodeOfWavelength(*KVL, array.FWavelength);   // KVL: items the anodes, values Z
//
// A wavelength that fits no anode of the table (or none at all) leaves the choice as it is.
namespace rpgui {

class TKVLookupComboBox;

// True when an anode was chosen.
bool SelectAnodeOfWavelength(TKVLookupComboBox& anodes, double wavelength);

}  // namespace rpgui
