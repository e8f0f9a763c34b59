#pragma once
// The readers of instrument files that the format table uses: xylib's formats (XylibFiles.h)
// with what this program adds around them, and Bruker RAW of every version.
//
//  - Before xylib sees a file, the layouts it would read past the end of are refused
//    (a Canberra MCA whose data offset points outside its 9216 bytes, a Bruker RAW whose
//    ranges declare more counts than it holds, saying how many) or padded (a Canberra CNF,
//    whose calibration may be read just past the last byte); an XRDML file nested deeper than
//    any real one is refused (XrdmlFiles.h).
//  - What xylib would read as the wrong column is put right: the 2Theta positions of an
//    XRDML scan whatever the order of its axes, XRDML 1.0 <counts>, and the
//    _pd_meas_angle_2theta column of pdCIF, which xylib does not know by that name.
//  - Metadata xylib leaves out is added from the file itself: the wavelengths, anode, sample
//    and time of an XRDML file; anode, wavelength, date and sample of a Sietronics CPI file.
//  - A .raw file without a RAW signature is refused with the signatures expected, the bytes
//    found and the way to read a file of another kind.
#include <string>
#include <string_view>

#include "core/files/ProfileData.h"

namespace rp {

// A file of xylib's format `format` (its short name: "uxd", "xrdml", ...).
TProfileFile ReadInstrumentFile(const std::string& path, const std::string& format,
                                std::string* detail = nullptr);
TProfileFile ReadInstrumentBytes(std::string bytes, const std::string& name,
                                 const std::string& format, std::string* detail = nullptr);
bool InstrumentRecognises(const std::string& format, std::string_view head);

// Bruker RAW: versions 1–3 through xylib, version 4 by BrukerRaw4.h.
bool IsBrukerRawHead(std::string_view head);
TProfileFile ReadBrukerRaw(const std::string& path, std::string* detail = nullptr);

}  // namespace rp
