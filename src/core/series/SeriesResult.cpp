/*
 * Turns rows of series results into a CSV table and reads such tables back. RowValues fixes the
 * order of the parameter columns, and both the header and each line are built from it, so names
 * and cells cannot drift apart. Reading goes the other way: the header is parsed into slots, a
 * model row is built from them, and that model must give back the same names before any record is
 * read. Each record then fills a copy of the model. Unknown numbers are NaN in memory and empty
 * cells in the text.
 */
#include "core/series/SeriesResult.h"

#include <iterator>
#include <sstream>

#include "core/common/Error.h"
#include "core/common/Format.h"

namespace rp {

namespace {

// Indexed by the numeric value of TPatternStatus, so the order here must follow the enum;
// PatternStatusKey and PatternStatusOfKey both depend on it.
const char* const kStatusKeys[] = {"good", "jump", "failed"};

// The fields of one CSV record starting at `pos`; moves `pos` past its line end.
std::vector<std::string> CsvRecord(const std::string& text, size_t& pos) {
    // There is at least one field from the start, so an empty line comes back as a single empty
    // string, which ReadSeriesCsv uses to skip it.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quoted) {
            // Inside quotes, commas and line breaks are plain text. A doubled quote stands for one
            // quote and a single one ends the quoted part: "a ""b"", c" in quotes gives a "b", c
            // as one field.
            if (c != '"')
                fields.back() += c;
            else if (pos + 1 < text.size() && text[pos + 1] == '"')
                fields.back() += text[++pos];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one line end; without this step the LF would be read as an extra
            // empty record.
            if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            ++pos;
            return fields;
        } else {
            fields.back() += c;
        }
    }
    // Reached when the text ends without a line break; the fields read so far still make a record.
    return fields;
}

const char* const kLeadColumns[] = {"file", "index", "status", "run_in", "message"};
const char* const kTailColumns[] = {"wssr", "chi2_red", "rp", "rwp", "points", "evaluations"};

std::vector<std::string> ValueNames(const TSeriesRow& row) {
    std::vector<std::string> names;
    for (const TSeriesValue& v : RowValues(row)) names.push_back(v.Name);
    return names;
}

// Writer and reader share this function: ReadSeriesCsv rebuilds the header from the names it found
// and compares the two. With six values it gives 5 + 2 * 6 + 6 = 23 columns.
std::vector<std::string> Header(const std::vector<std::string>& names) {
    std::vector<std::string> h(std::begin(kLeadColumns), std::end(kLeadColumns));
    for (const std::string& n : names) {
        h.push_back(n);
        h.push_back("sigma_" + n);
    }
    h.insert(h.end(), std::begin(kTailColumns), std::end(kTailColumns));
    return h;
}

// Where a parameter column goes: line k (from 1) and its name there, or background term j.
struct Slot {
    bool background = false;
    size_t index = 0;  // line k - 1, or j
    std::string name;  // within the line: "position", "width_left", ...
};

// Splits at the last underscore because names can contain one: "width_left_2" gives name
// "width_left" and index 1, "bg_0" gives background term 0. Lines count from 1, so "position_0" is
// refused, as is a column with nothing before or after the underscore.
bool ParseSlot(const std::string& column, Slot& slot) {
    const size_t cut = column.rfind('_');
    if (cut == std::string::npos || cut == 0 || cut + 1 >= column.size()) return false;
    long long n = 0;
    if (!TryParseInteger(column.substr(cut + 1), n) || n < 0) return false;
    slot.name = column.substr(0, cut);
    slot.background = slot.name == "bg";
    if (!slot.background && n < 1) return false;
    slot.index = static_cast<size_t>(slot.background ? n : n - 1);
    return true;
}

}  // namespace

// Numbers of the table: every digit (the shortest text that reads back to the value, so a
// table read back starts a fit from exactly the end point it records).
std::string SeriesCsvNumber(double v) {
    // NaN and infinity both become an empty cell, which is read back as NaN.
    return std::isfinite(v) ? FormatShortest(v) : "";
}

std::string SeriesCsvText(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

const char* PatternStatusKey(TPatternStatus s) {
    return kStatusKeys[static_cast<int>(s)];
}

TPatternStatus PatternStatusOfKey(const std::string& key) {
    for (int i = 0; i < 3; ++i)
        if (key == kStatusKeys[i]) return static_cast<TPatternStatus>(i);
    throw Error("unknown pattern status \"" + key + "\" (good, jump, failed)");
}

// The single source of the column order. Line numbers in the names start at 1 while Lines is
// indexed from 0, so Lines[1].Position is "position_2".
std::vector<TSeriesValue> RowValues(const TSeriesRow& row) {
    std::vector<TSeriesValue> v;
    for (size_t k = 0; k < row.Lines.size(); ++k) {
        const TSeriesLine& l = row.Lines[k];
        const std::string n = "_" + std::to_string(k + 1);
        v.push_back({"position" + n, l.Position, l.SigmaPosition});
        v.push_back({"height" + n, l.Height, l.SigmaHeight});
        v.push_back({"fwhm" + n, l.Fwhm, l.SigmaFwhm});
        v.push_back({"area" + n, l.Area, l.SigmaArea});
        for (const TSeriesValue& p : l.Params) v.push_back({p.Name + n, p.Value, p.Sigma});
    }
    // SigmaBackground may be shorter than Background; a coefficient without an error gets NaN, so
    // its pair of columns is still there.
    for (size_t j = 0; j < row.Background.size(); ++j)
        v.push_back({"bg_" + std::to_string(j), row.Background[j],
                     j < row.SigmaBackground.size() ? row.SigmaBackground[j] : std::nan("")});
    return v;
}

std::string SeriesCsvHeader(const TSeriesRow& columns) {
    std::string line;
    for (const std::string& name : Header(ValueNames(columns)))
        line += (line.empty() ? "" : ",") + name;
    return line + "\n";
}

std::string SeriesCsvLine(const TSeriesRow& r, const TSeriesRow& columns) {
    // Cells carry no names, so a row with other parameters would shift under the wrong headings. A
    // failed pattern's row must therefore also hold its lines and background terms, with NaN as
    // values.
    if (ValueNames(r) != ValueNames(columns))
        throw Error("pattern " + std::to_string(r.Index) + " (" + r.File +
                    ") has other parameters than the first");
    std::string line = SeriesCsvText(r.File) + "," + std::to_string(r.Index) + "," +
                       PatternStatusKey(r.Status) + "," + (r.RunIn ? "1" : "0") + "," +
                       SeriesCsvText(r.Message);
    for (const TSeriesValue& v : RowValues(r))
        line += "," + SeriesCsvNumber(v.Value) + "," + SeriesCsvNumber(v.Sigma);
    return line + "," + SeriesCsvNumber(r.Wssr) + "," + SeriesCsvNumber(r.Chi2Red) + "," +
           SeriesCsvNumber(r.Rp) + "," + SeriesCsvNumber(r.Rwp) + "," + std::to_string(r.Points) +
           "," + std::to_string(r.Evaluations) + "\n";
}

void WriteSeriesCsv(std::ostream& out, const std::vector<TSeriesRow>& rows) {
    // With no rows a default row stands in, and the table is a header with only the fixed columns.
    const TSeriesRow columns = rows.empty() ? TSeriesRow{} : rows.front();
    out << SeriesCsvHeader(columns);
    for (const TSeriesRow& r : rows) out << SeriesCsvLine(r, columns);
}

std::string SeriesCsv(const std::vector<TSeriesRow>& rows) {
    std::ostringstream out;
    WriteSeriesCsv(out, rows);
    return out.str();
}

std::vector<TSeriesRow> ReadSeriesCsv(const std::string& text, const std::string& source) {
    size_t pos = 0;
    const std::vector<std::string> header = CsvRecord(text, pos);
    const Error notATable(source +
                          ": not a table of a series fit (its first line is not the header)");
    // The parameter columns stand in pairs between the lead and the tail columns.
    const size_t lead = std::size(kLeadColumns), tail = std::size(kTailColumns);
    // Checked before the subtraction is used: size_t would wrap for a header shorter than the
    // fixed columns. What remains must be even, a value and a sigma for each parameter.
    if (header.size() < lead + tail || (header.size() - lead - tail) % 2 != 0) throw notATable;
    std::vector<std::string> names;
    std::vector<Slot> slots;
    // Only the value column of each pair is parsed here; the sigma names and the fixed columns are
    // checked by the comparison with Header(names) below.
    for (size_t c = lead; c + tail < header.size(); c += 2) {
        Slot slot;
        if (!ParseSlot(header[c], slot)) throw notATable;
        names.push_back(header[c]);
        slots.push_back(slot);
    }
    if (header != Header(names)) throw notATable;
    // The model of a row: the lines in the order of their columns, the fixed quantities first.
    TSeriesRow model;
    for (const Slot& s : slots) {
        if (s.background) {
            model.Background.push_back(std::nan(""));
            model.SigmaBackground.push_back(std::nan(""));
            continue;
        }
        // Lines must appear in order without gaps: "position_3" when only one line is known is
        // refused, which also keeps a huge number in a header from sizing the vector.
        if (s.index > model.Lines.size()) throw notATable;
        if (s.index == model.Lines.size()) model.Lines.emplace_back();
        if (s.name != "position" && s.name != "height" && s.name != "fwhm" && s.name != "area")
            model.Lines[s.index].Params.push_back({s.name});
    }
    // Rebuilding the names from the model catches wrong order, duplicates and missing quantities.
    // After this check the slot indexes are known to fit the model, and the row loop uses them
    // without testing.
    if (ValueNames(model) != names) throw notATable;

    std::vector<TSeriesRow> rows;
    for (size_t line = 2; pos < text.size(); ++line) {
        const std::vector<std::string> f = CsvRecord(text, pos);
        if (f.size() == 1 && f[0].empty()) continue;  // an empty line
        auto fail = [&](const std::string& why) -> Error {
            return Error(source + ", line " + std::to_string(line) + ": " + why);
        };
        if (f.size() != header.size())
            throw fail(std::to_string(f.size()) + " fields instead of " +
                       std::to_string(header.size()));
        size_t c = 0;
        // This and the next lambda take the next field and advance c, so the calls below must stay
        // in column order. The field count was checked above, which keeps c in range.
        auto number = [&]() {
            const std::string& s = f[c++];
            double v = std::nan("");
            if (!s.empty() && !TryParseNumber(s, v, '.'))
                throw fail("\"" + s + "\" is not a number");
            return v;
        };
        auto integer = [&]() {
            long long v = 0;
            const std::string& s = f[c++];
            if (!TryParseInteger(s, v) || v < 0) throw fail("\"" + s + "\" is not a count");
            return v;
        };
        // The copy brings the right number of lines, shape parameters and background terms, all
        // NaN, ready to be filled by index.
        TSeriesRow r = model;
        r.File = f[c++];
        r.Index = static_cast<size_t>(integer());
        try {
            // The error of an unknown key knows neither source nor line, so it is rethrown with
            // both.
            r.Status = PatternStatusOfKey(f[c++]);
        } catch (const Error& e) {
            throw fail(e.what());
        }
        r.RunIn = integer() != 0;
        r.Message = f[c++];
        // For each line, the number of shape parameters filled so far. The model took them in slot
        // order, so with width_1 and mixing_1 the count goes 0, 1 and picks Params[0], then
        // Params[1].
        std::vector<size_t> extra(r.Lines.size(), 0);
        for (const Slot& s : slots) {
            // Declarators are initialised from left to right, so the value is read before its
            // sigma, as the columns stand.
            const double v = number(), sigma = number();
            if (s.background) {
                r.Background[s.index] = v;
                r.SigmaBackground[s.index] = sigma;
                continue;
            }
            TSeriesLine& l = r.Lines[s.index];
            if (s.name == "position") {
                l.Position = v;
                l.SigmaPosition = sigma;
            } else if (s.name == "height") {
                l.Height = v;
                l.SigmaHeight = sigma;
            } else if (s.name == "fwhm") {
                l.Fwhm = v;
                l.SigmaFwhm = sigma;
            } else if (s.name == "area") {
                l.Area = v;
                l.SigmaArea = sigma;
            } else {
                TSeriesValue& p = l.Params[extra[s.index]++];
                p.Value = v;
                p.Sigma = sigma;
            }
        }
        r.Wssr = number();
        r.Chi2Red = number();
        r.Rp = number();
        r.Rwp = number();
        r.Points = static_cast<int>(integer());
        r.Evaluations = static_cast<int>(integer());
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace rp
