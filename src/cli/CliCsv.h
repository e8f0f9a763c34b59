#pragma once
// The --csv table of the report commands (one row per estimator, fit or line), made from the
// same JSON objects their --json prints, so both say the same:
//
//     std::vector<rp::TJson> rows = ...;        // one object per line: position, sigma_...
//     rpcli::WriteCsv(rows, csvFile, io.out);     // "-": to the output
//
// The columns are the keys of the rows in their order (a key that only some rows have stands
// after the key before it in its row, and is empty elsewhere); a header row of the names,
// then one line per row, LF line ends. Numbers in the shortest text that reads back to
// exactly them, null (an unknown number) an empty cell, true and false as 1 and 0, an array
// as its items joined by ';', a text quoted when it holds a comma, quote or line break.
#include <iosfwd>
#include <string>
#include <vector>

#include "core/json/JsonWriter.h"

namespace rpcli {

// The CSV text of `rows` (objects; other values are left out).
std::string CsvOfRows(const std::vector<rp::TJson>& rows);
// Writes CsvOfRows(rows) to `file` (replaced only once the new text is on disk), or to `out`
// for "-".
void WriteCsv(const std::vector<rp::TJson>& rows, const std::string& file, std::ostream& out);
// A UsageError for --csv - beside --json (both would go to the output).
void CheckCsvBesideJson(const std::string& file, bool json);

}  // namespace rpcli
