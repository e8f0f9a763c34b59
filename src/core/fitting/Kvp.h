#pragma once
// Profile-model files (.kvp): an INI text holding the elements of a profile model and the
// grid of its model curve.
//
//   [MAIN]      Count = number of elements E
//   [PROFILE]   Count (points), X1, X2, step (the texts of the window's fields)
//   [ELEM_e]    e = 0 … E−1: Caption, ID (kind code), Count (parameters P), and per parameter
//               p = 0 … P−1: Param_Name_p, Param_Var_p (value), Param_Step_p, Param_Mode_p
//
// Reals are written in general format with at most 15 significant digits and the decimal
// separator given (the user's). Writing goes into the file in place: sections and keys that
// are not rewritten stay (so a stale [ELEM_2] survives saving two elements over three; only
// MAIN/Count says how many are read).
//
// Reading: a text without the section MAIN and its key Count is no model and is refused with
// rp::Error naming what is missing, before anything changes. Otherwise a missing key or a value
// that does not parse gives the default stated for it. A
// parameter is taken only when its stored name equals the element's name of that index
// (exactly; a missing name counts as equal), and only the element's own parameters are
// read even when the stored Count is larger. An element whose ID names no kind (or whose
// section is missing) is skipped and reported; so is a stored value the element refuses (a
// width of 0, say), which leaves that parameter as it was.
//
//     rp::TKvpGrid grid;                       // the window's current field texts
//     rp::SaveKvp("model.kvp", model, grid, ',');
//     rp::TKvpLoadReport r = rp::LoadKvp("model.kvp", model, false, grid, ',');
//     for (const std::string& m : r.Messages) ...   // skipped elements and values
#include <string>
#include <vector>

#include "core/common/IniFile.h"
#include "core/fitting/ModelProfile.h"

namespace rp {

// The PROFILE section: the model grid as the window's fields hold it.
struct TKvpGrid {
    long long Count = 100;     // "Count"
    std::string X1 = "0";      // "X1"
    std::string X2 = "10";     // "X2" (stored only)
    std::string Step = "0,1";  // "step"
};

struct TKvpLoadReport {
    long long Listed = 0;               // MAIN/Count (0 when missing or negative)
    int Loaded = 0;                     // elements appended
    long long Skipped = 0;              // elements listed but not loaded
    std::vector<std::string> Messages;  // what was skipped, for the user (a bounded list)
};

// Writes MAIN, PROFILE and ELEM_0 … into `ini` (in place).
void WriteKvp(TIniFile& ini, const TProfileModel& model, const TKvpGrid& grid, char sep);
// Reads the elements (after clearing the model unless `append`) and, unless `append`, the
// PROFILE section into `grid` (each key defaulting to the value `grid` holds).
TKvpLoadReport ReadKvp(const TIniFile& ini, TProfileModel& model, bool append, TKvpGrid& grid,
                       char sep);

// The same on a file. SaveKvp keeps the other contents of an existing file and replaces it
// atomically; LoadKvp raises rp::Error when the file is missing or unreadable, before
// anything changes.
void SaveKvp(const std::string& fileName, const TProfileModel& model, const TKvpGrid& grid,
             char sep);
TKvpLoadReport LoadKvp(const std::string& fileName, TProfileModel& model, bool append,
                       TKvpGrid& grid, char sep);

// Parses a grid's texts as the model refresh does: X1 and step with `sep` or the point (or,
// for a text without `sep`, the other of ',' and '.', as a file from another machine holds
// it); raises rp::ConvertError for a text that is not a number. X2 plays no part, and with
// Count below 1 nothing is parsed.
TModelGrid ParseKvpGrid(const TKvpGrid& grid, char sep);

}  // namespace rp
