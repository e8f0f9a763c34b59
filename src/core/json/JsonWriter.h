#pragma once
// The one JSON writer of the program: every JSON text (rprofile-cli --json, the Python
// module's rows) is built as a value and written here (nlohmann-json, header-only; this
// adapter keeps it out of the standard-C++-only modules), so all of it is the same kind of text:
//
//     rp::TJson j;
//     j["file"] = file;                 // keys snake_case, in the order they are set
//     j["position"] = x;                // numbers as numbers; NaN and infinities as null
//     j["shape"] = rp::ShapeName(key);  // choices by their keys ("lorentzian", "lm")
//     j["caption"] = caption;           // texts for people only under caption or text keys
//     rp::PrintJson(io.out, j);         // one line: compact, valid UTF-8
//
// A string that is not UTF-8 (a file name of another encoding) is written with U+FFFD in
// place of each byte that is not, so the output is always valid UTF-8. doc/json.md describes
// every object of rprofile-cli.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rp {

// A JSON value whose objects keep their keys in the order they were set.
using TJson = nlohmann::ordered_json;

// `j` as one line of text without a line end (compact, UTF-8, non-finite numbers as null).
std::string JsonText(const TJson& j);
// Writes JsonText(j) and a line end to `out`.
void PrintJson(std::ostream& out, const TJson& j);
// The value of a JSON text (a command's output inside a batch line); a null value when the
// text is not JSON.
TJson ParseJsonText(const std::string& text);

// An array of numbers (NaN and infinities become null when written).
TJson JsonNumbers(const std::vector<double>& v);
// An array of texts.
TJson JsonTexts(const std::vector<std::string>& v);

}  // namespace rp
