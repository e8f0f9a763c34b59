#pragma once
// The readers of instrument files that the format table uses: xylib's formats (XylibFiles.h)
// with what this program adds around them, and Bruker RAW of every version.
//
//  - Before xylib sees a file, the layouts it would read past the end of are refused
//    (a Canberra MCA whose data offset points outside its 9216 bytes) or padded (a Canberra
//    CNF, whose calibration may be read just past the last byte).
//  - Metadata xylib leaves out is added from the file itself: the wavelengths, anode, sample
//    and time of an XRDML file; anode, wavelength, date and sample of a Sietronics CPI file.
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
