#include "core/series/SeriesResult.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "core/common/Error.h"
#include "core/common/Format.h"

namespace rp {

namespace {

const char* const kStatusKeys[] = {"good", "jump", "failed"};

// Numbers of the table: 12 significant digits, the point, empty for an unknown value.
std::string Cell(double v) {
    return std::isfinite(v) ? FormatGeneral(v, '.', 12) : "";
}

std::string JsonNumber(double v) {
    return std::isfinite(v) ? FormatGeneral(v, '.', 12) : "null";
}

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The fields of one CSV record starting at `pos`; moves `pos` past its line end.
std::vector<std::string> CsvRecord(const std::string& text, size_t& pos) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quoted) {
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
            if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            ++pos;
            return fields;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The shape of a table: how many lines and background coefficients its rows hold.
struct Layout {
    size_t lines = 0, background = 0;
};

Layout LayoutOf(const TSeriesRow& row) {
    return {row.Lines.size(), row.Background.size()};
}

std::vector<std::string> Header(const Layout& l) {
    std::vector<std::string> h = {"file", "index", "status", "run_in", "message"};
    TSeriesRow model;
    model.Lines.resize(l.lines);
    model.Background.resize(l.background);
    for (const TSeriesValue& v : RowValues(model)) {
        h.push_back(v.Name);
        h.push_back("sigma_" + v.Name);
    }
    for (const char* s : {"wssr", "chi2_red", "rp", "rwp", "points", "evaluations"}) h.push_back(s);
    return h;
}

}  // namespace

const char* PatternStatusKey(TPatternStatus s) {
    return kStatusKeys[static_cast<int>(s)];
}

TPatternStatus PatternStatusOfKey(const std::string& key) {
    for (int i = 0; i < 3; ++i)
        if (key == kStatusKeys[i]) return static_cast<TPatternStatus>(i);
    throw Error("unknown pattern status \"" + key + "\" (good, jump, failed)");
}

std::vector<TSeriesValue> RowValues(const TSeriesRow& row) {
    std::vector<TSeriesValue> v;
    for (size_t k = 0; k < row.Lines.size(); ++k) {
        const TSeriesLine& l = row.Lines[k];
        const std::string n = "_" + std::to_string(k + 1);
        v.push_back({"position" + n, l.Position, l.SigmaPosition});
        v.push_back({"height" + n, l.Height, l.SigmaHeight});
        v.push_back({"fwhm" + n, l.Fwhm, l.SigmaFwhm});
        v.push_back({"area" + n, l.Area, l.SigmaArea});
    }
    for (size_t j = 0; j < row.Background.size(); ++j)
        v.push_back({"bg_" + std::to_string(j), row.Background[j],
                     j < row.SigmaBackground.size() ? row.SigmaBackground[j] : std::nan("")});
    return v;
}

void WriteSeriesCsv(std::ostream& out, const std::vector<TSeriesRow>& rows) {
    const Layout layout = rows.empty() ? Layout{} : LayoutOf(rows.front());
    const std::vector<std::string> header = Header(layout);
    for (size_t i = 0; i < header.size(); ++i) out << (i ? "," : "") << header[i];
    out << "\n";
    for (const TSeriesRow& r : rows) {
        const Layout l = LayoutOf(r);
        if (l.lines != layout.lines || l.background != layout.background)
            throw Error("pattern " + std::to_string(r.Index) + " (" + r.File +
                        ") has another number of lines or background terms than the first");
        out << CsvField(r.File) << "," << r.Index << "," << PatternStatusKey(r.Status) << ","
            << (r.RunIn ? 1 : 0) << "," << CsvField(r.Message);
        for (const TSeriesValue& v : RowValues(r))
            out << "," << Cell(v.Value) << "," << Cell(v.Sigma);
        out << "," << Cell(r.Wssr) << "," << Cell(r.Chi2Red) << "," << Cell(r.Rp) << ","
            << Cell(r.Rwp) << "," << r.Points << "," << r.Evaluations << "\n";
    }
}

std::string SeriesCsv(const std::vector<TSeriesRow>& rows) {
    std::ostringstream out;
    WriteSeriesCsv(out, rows);
    return out.str();
}

std::vector<TSeriesRow> ReadSeriesCsv(const std::string& text, const std::string& source) {
    size_t pos = 0;
    const std::vector<std::string> header = CsvRecord(text, pos);
    // The layout follows from the header's parameter columns (4 per line, then bg_J).
    Layout layout;
    for (const std::string& h : header) {
        if (h.rfind("position_", 0) == 0) ++layout.lines;
        if (h.rfind("bg_", 0) == 0) ++layout.background;
    }
    if (header != Header(layout))
        throw Error(source + ": not a table of a series fit (its first line is not the header)");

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
        auto number = [&](bool allowEmpty) {
            const std::string& s = f[c++];
            double v = std::nan("");
            if (s.empty() && allowEmpty) return v;
            if (!TryParseNumber(s, v, '.')) throw fail("\"" + s + "\" is not a number");
            return v;
        };
        auto integer = [&]() {
            long long v = 0;
            const std::string& s = f[c++];
            if (!TryParseInteger(s, v) || v < 0) throw fail("\"" + s + "\" is not a count");
            return v;
        };
        TSeriesRow r;
        r.File = f[c++];
        r.Index = static_cast<size_t>(integer());
        try {
            r.Status = PatternStatusOfKey(f[c++]);
        } catch (const Error& e) {
            throw fail(e.what());
        }
        r.RunIn = integer() != 0;
        r.Message = f[c++];
        r.Lines.resize(layout.lines);
        for (TSeriesLine& l : r.Lines) {
            for (double* v : {&l.Position, &l.SigmaPosition, &l.Height, &l.SigmaHeight, &l.Fwhm,
                              &l.SigmaFwhm, &l.Area, &l.SigmaArea})
                *v = number(true);
        }
        for (size_t j = 0; j < layout.background; ++j) {
            r.Background.push_back(number(true));
            r.SigmaBackground.push_back(number(true));
        }
        r.Wssr = number(true);
        r.Chi2Red = number(true);
        r.Rp = number(true);
        r.Rwp = number(true);
        r.Points = static_cast<int>(integer());
        r.Evaluations = static_cast<int>(integer());
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string SeriesJson(const TSeriesRow& r) {
    std::string s = "{\"index\": " + std::to_string(r.Index) + ", \"file\": " + JsonText(r.File) +
                    ", \"status\": \"" + PatternStatusKey(r.Status) +
                    "\", \"run_in\": " + (r.RunIn ? "true" : "false") +
                    ", \"message\": " + JsonText(r.Message) + ", \"lines\": [";
    for (size_t k = 0; k < r.Lines.size(); ++k) {
        const TSeriesLine& l = r.Lines[k];
        s += std::string(k ? ", " : "") + "{\"position\": " + JsonNumber(l.Position) +
             ", \"height\": " + JsonNumber(l.Height) + ", \"fwhm\": " + JsonNumber(l.Fwhm) +
             ", \"area\": " + JsonNumber(l.Area) +
             ", \"sigma_position\": " + JsonNumber(l.SigmaPosition) +
             ", \"sigma_height\": " + JsonNumber(l.SigmaHeight) +
             ", \"sigma_fwhm\": " + JsonNumber(l.SigmaFwhm) +
             ", \"sigma_area\": " + JsonNumber(l.SigmaArea) + "}";
    }
    auto list = [](const std::vector<double>& v) {
        std::string t = "[";
        for (size_t i = 0; i < v.size(); ++i) t += (i ? ", " : "") + JsonNumber(v[i]);
        return t + "]";
    };
    s += "], \"background\": " + list(r.Background) +
         ", \"sigma_background\": " + list(r.SigmaBackground) +
         ", \"wssr\": " + JsonNumber(r.Wssr) + ", \"chi2_red\": " + JsonNumber(r.Chi2Red) +
         ", \"rp\": " + JsonNumber(r.Rp) + ", \"rwp\": " + JsonNumber(r.Rwp) +
         ", \"points\": " + std::to_string(r.Points) +
         ", \"evaluations\": " + std::to_string(r.Evaluations) + "}";
    return s;
}

}  // namespace rp
