#pragma once
// What the metadata of a file say about the measurement: the wavelengths and the Kα2/Kα1
// intensity ratio, the anode, the step, the date and the sample, under the keys the instrument
// formats use (Bruker RAW, UXD, XRDML, Philips, pdCIF, CPI, ...), and the anode of the
// program's table that fits them.
#include <string>
#include <vector>

#include "core/files/Anodes.h"
#include "core/files/ProfileData.h"

namespace rp {

// From the metadata; `step` (the points' own constant step, 0 when uneven) when no key gives
// one. A file that names only its anode gets that anode's Kα1 and Kα2 from the table; a ratio
// outside (0, 1] counts as none.
TMeasurement MeasurementOf(const TMetaList& meta, double step);

// The anode of the table named by the measurement, or else the one whose Kα1 lies within
// 0.002 Å of its wavelength; none when neither fits.
const TAnodeRec* AnodeOf(const TMeasurement& m);
// The anode whose Kα1 lies within 0.002 Å of `wavelength` (none for 0 or no match).
const TAnodeRec* AnodeOfWavelength(double wavelength);

// The anode a computation takes when none is named: that of the file's `wavelength`, else Cu.
const TAnodeRec& AnodeOrCopper(double wavelength);

// The Kα1 and Kα2 wavelengths (Å) for the removal of Kα2 from a profile whose file gave
// `wavelength` and `wavelength2` (TKV_GetXY::FWavelength, FWavelength2): the file's own pair
// when it is one (Kα2 longer than Kα1, by less than 1 %), else the table's lines of the anode
// of `wavelength`, else none (zeros). Anode is the anode of the Kα1 either way (or none).
struct TKalphaPair {
    double Lalfa1 = 0, Lalfa2 = 0;
    const TAnodeRec* Anode = nullptr;
    bool FromFile = false;
};
TKalphaPair KalphaPairOf(double wavelength, double wavelength2);
// The pair a Kα2 removal takes when no wavelengths are given: the named anode's lines (when
// `named` is not null), else the file's own pair (FromFile), else the lines of the anode of
// `wavelength`, else Cu's; Anode is the anode whose lines were taken (null for the file's).
TKalphaPair DoubletPair(const TAnodeRec* named, double wavelength, double wavelength2);

}  // namespace rp
