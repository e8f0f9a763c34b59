#pragma once
// The table of characteristic X-ray lines shipped with the program ("system/lineall.dbf")
// and where it is found: in the folders given, in order. `rprofile-cli lines` gives the shipped
// data folders (core/common/ShippedFiles.h) alone, never the working folder, whose files are
// the user's; the line-table window puts "." (the current folder) before them.
#include <string>
#include <string_view>
#include <vector>

#include "core/crystallography/DbfTable.h"

namespace rp {

inline constexpr const char* kLineTableFile = "system/lineall.dbf";

// The places looked at, in order: `relative` under each folder of `folders` that is not
// empty.
std::vector<std::string> SystemFileCandidates(const std::string& relative,
                                              const std::vector<std::string>& folders);
// The first candidate that is an existing file; empty when there is none.
std::string FindSystemFile(const std::string& relative, const std::vector<std::string>& folders);

// The field of a line's note ("среднее Ka1 и Ka2", "Kb1, Kb3 не разрешены", …: a row that is
// not one resolved line; written in Russian by tools/make_lineall.py) and a note as shown, in
// the interface language (the catalogue holds the notes of the shipped table; any other note as
// it is). The data stay as stored: `rprofile-cli lines --json` gives them so.
inline constexpr const char* kLineNoteField = "NOTE";
std::string LineNoteText(std::string_view stored);
// The cursor of a line table shows its notes so.
void ShowLineNotes(TDbfCursor& cursor);

// Records of the line table for an element, given by its symbol (any case) or its atomic
// number; an empty `element` selects every record. Records marked deleted are left out.
// Raises rp::Error when the table has no field ELEMENT (nor Z, for a number).
std::vector<int> LineRecords(const IDbfStore& table, std::string_view element);

}  // namespace rp
