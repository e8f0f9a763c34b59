#pragma once
// Instrument files read through xylib (Debian's libxy): Bruker RAW v1–v3, UXD, PANalytical
// XRDML, Philips RD/SD and UDF, Rigaku DAT, Sietronics CPI, DBWS, RIET7, pdCIF, Canberra MCA
// and CNF, VAMAS, WinSpec SPE, SPECS XY, ChiPLOT, XFIT XDD. The only place that includes xylib.
//
//     rp::TProfileFile f = rp::ReadXylibBytes(bytes, "scan.raw", "bruker_raw");
//
// A format is named by xylib's short name. Files are opened by this program (regular files
// only, never blocking) and handed to xylib as bytes, so xylib never opens a path itself;
// numbers are read in the "C" numeric locale whatever the program's locale, and one file at
// a time (xylib is not safe for two threads).
#include <string>
#include <string_view>

#include "core/files/ProfileData.h"

namespace rp {

// Every block with all its columns and metadata; the format's version (e.g. "ver. 3") in
// `detail` when given. Failures raise rp::Error naming the file (`name`) and the format: a
// file that xylib does not recognise as `format` ("не похож на ..."), a broken file (xylib's
// reason).
TProfileFile ReadXylibBytes(const std::string& bytes, const std::string& name,
                            const std::string& format, std::string* detail = nullptr);

// True when the first bytes of a file fit xylib's check of `format`.
bool XylibRecognises(const std::string& format, std::string_view head);

// The way on for a file whose first bytes are not those of the format its extension names.
std::string OtherKindAdvice();

// xylib's own description of a format ("Siemens/Bruker RAW"), empty when it has none.
std::string XylibDescription(const std::string& format);

}  // namespace rp
