/*
 * Turns JSON objects into CSV text in two passes: the first settles the columns from the rows'
 * keys, the second looks up each column in each object, so the lines have equal numbers of cells.
 * The text is complete in memory before it goes to a file or stream.
 */
#include "cli/CliCsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "cli/CliRegistry.h"
#include "core/common/FileUtil.h"

namespace rpcli {

namespace {

// Inner quotes are doubled and the whole is wrapped once: a"b becomes "a""b". Text without a
// special character passes unchanged.
std::string Field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string Cell(const rp::TJson& v) {
    if (v.is_null()) return "";
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_number_integer()) return v.dump();
    if (v.is_number_float()) {
        const double x = v.get<double>();
        // Infinity and NaN have no number text a table reader could rely on, so they become empty
        // cells like null.
        if (!std::isfinite(x)) return "";
        // The shortest round-trip text of a double takes at most 24 characters, so the buffer
        // cannot overflow and the result's error code needs no check.
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, x);
        return std::string(buf, r.ptr);
    }
    if (v.is_string()) return Field(v.get<std::string>());
    if (v.is_array()) {
        std::string s;
        for (const rp::TJson& item : v)
            s +=
                (s.empty() ? "" : ";") + (item.is_string() ? item.get<std::string>() : item.dump());
        // Quoting comes after the joining, so an item with a comma quotes the whole cell, not the
        // item.
        return Field(s);
    }
    return Field(rp::JsonText(v));
}

// The keys of every row in one order: a key met first in a later row goes after the key
// before it in that row.
std::vector<std::string> Columns(const std::vector<rp::TJson>& rows) {
    std::vector<std::string> columns;
    for (const rp::TJson& row : rows) {
        if (!row.is_object()) continue;
        // For rows {a, c} and {a, b, c}, the second row finds a at 0, inserts b at 1 and finds c
        // at 2: a, b, c.
        size_t after = 0;  // the place after the row's previous key
        for (const auto& item : row.items()) {
            auto at = std::find(columns.begin(), columns.end(), item.key());
            if (at == columns.end())
                at = columns.insert(columns.begin() + static_cast<long>(after), item.key());
            after = static_cast<size_t>(at - columns.begin()) + 1;
        }
    }
    return columns;
}

}  // namespace

std::string CsvOfRows(const std::vector<rp::TJson>& rows) {
    const std::vector<std::string> columns = Columns(rows);
    std::string text;
    for (size_t c = 0; c < columns.size(); ++c) text += (c ? "," : "") + Field(columns[c]);
    text += "\n";
    for (const rp::TJson& row : rows) {
        if (!row.is_object()) continue;
        for (size_t c = 0; c < columns.size(); ++c) {
            // The comma comes before the lookup, so a missing key still keeps its place in the
            // line.
            if (c) text += ",";
            const auto it = row.find(columns[c]);
            if (it != row.end()) text += Cell(*it);
        }
        text += "\n";
    }
    return text;
}

void WriteCsv(const std::vector<rp::TJson>& rows, const std::string& file, std::ostream& out) {
    const std::string text = CsvOfRows(rows);
    if (file == "-")
        out << text;
    else
        rp::SaveFileAtomically(file, text);
}

void CheckCsvBesideJson(const std::string& file, bool json) {
    if (json && file == "-")
        throw UsageError("--csv - and --json would both write to the output: give --csv a file");
}

}  // namespace rpcli
