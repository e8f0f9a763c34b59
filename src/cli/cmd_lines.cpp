// rprofile-cli lines: the table of characteristic X-ray lines (system/lineall.dbf), all of it
// or the lines of one element.
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/ShippedFiles.h"
#include "core/common/TextCodec.h"
#include "core/crystallography/DbfTable.h"
#include "core/crystallography/LineTable.h"
#include "core/dbf/DbfFile.h"
#include "core/json/JsonWriter.h"

namespace {

using rp::TJson;

// A numeric field's value: an integer when its text is one, else a number; null when empty.
TJson NumericValue(const std::string& text) {
    // A text without a number in it, such as an empty field, gives null, so a missing value is not
    // mistaken for zero.
    double num = 0;
    if (!rp::DbfNumericValue(text, num)) return nullptr;
    long long whole = 0;
    // Only a text without a point or exponent may become an integer: "29" gives 29, while "30.0"
    // stays a floating-point number. Digits that do not parse as a long long fall through to the
    // number as well.
    if (text.find_first_of(".eE") == std::string::npos && rp::TryParseInteger(text, whole))
        return whole;
    return num;
}

// Display width of a UTF-8 text (code points).
size_t Columns(const std::string& s) {
    // Counts the bytes that do not have the form 10xxxxxx, that is, the first byte of each
    // character: "Kα" has three bytes but counts as 2.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Finds and opens the table, lets LineRecords pick the rows and prints them as JSON or as aligned
// columns. Both forms follow the table's own fields, so another DBF table given with --file keeps
// its own columns.
int RunLines(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    const bool json = args.Flag("json");
    args.Flag("quiet");  // the table is the result
    // Asked separately because Value gives an empty text both for a missing option and for an
    // empty one: the first means all elements, the second is an error.
    const bool hasElement = args.Has("element");
    const std::string element = args.Value("element");
    if (hasElement && element.empty()) throw rpcli::UsageError("--element needs a symbol or Z");
    std::string file = args.Value("file");
    const double wait = args.Number("wait", 3);
    // Written as a negated range so that NaN is refused too. The upper limit also keeps the
    // product with 1000 below, at most 3600000, well within an int.
    if (!(wait >= 0 && wait <= 3600)) throw rpcli::UsageError("--wait must be 0 .. 3600 seconds");
    args.CheckAllUsed();
    if (!args.Positional().empty())
        throw rpcli::UsageError("unexpected argument " + args.Positional()[0]);
    // The shipped table is looked for only without --file; a file named by the user is opened as
    // it is.
    if (file.empty()) {
        file = rp::FindSystemFile(rp::kLineTableFile, rp::ShippedFolders("data"));
        if (file.empty())
            throw rp::InOutError(
                rp::Tr("Таблица линий %1 не найдена ни рядом с программой, ни в "
                       "папке установки",
                       rp::kLineTableFile));
    }
    // Read under a shared lock, so that a window holding the table for editing (an exclusive
    // lock) is waited for and then reported, never read half-written.
    rp::TDbfFile table;
    // These settings have to be in place before Open, which works by them. WaitBusy is in
    // milliseconds: the default of 3 seconds becomes 3000.
    table.FileName = file;
    table.ReadWrite = false;
    table.Exclusive = false;
    table.WaitBusy = static_cast<int>(wait * 1000);
    table.Open();
    // An empty element selects the rows of all elements. Finding none is an error only when an
    // element was asked for; an empty table just prints its heads or an empty array.
    const std::vector<int> rows = rp::LineRecords(table, element);
    if (!element.empty() && rows.empty())
        throw rp::Error(rp::Tr("В таблице нет линий элемента %1", element));

    std::ostringstream out;
    const int nf = table.FieldCount();
    if (json) {
        TJson list = TJson::array();
        for (int row : rows) {
            TJson record = TJson::object();
            for (int f = 0; f < nf; ++f) {
                const rp::TDbfFieldDesc& d = table.Field(f);
                const std::string v = table.Value(row, f);
                // The field's declared type decides, not its content: digits in a text field stay
                // a string.
                record[d.Name] =
                    d.Type() == rp::TDbfFieldType::Numeric ? NumericValue(v) : TJson(v);
            }
            list.push_back(record);
        }
        rp::PrintJson(out, list);
    } else {
        // The notes in the interface language; the JSON above keeps them as stored.
        int note = -1;
        // Field names are compared without regard to case. If the table has no such field, note
        // stays -1, matches no column, and all values are printed as stored.
        for (int f = 0; f < nf; ++f)
            if (rp::AsciiLower(table.Field(f).Name) == rp::AsciiLower(rp::kLineNoteField)) note = f;
        // Used both for measuring and for printing, so the widths fit the translated notes and not
        // the stored ones.
        auto text = [&](int r, int f) {
            return f == note ? rp::LineNoteText(table.Value(r, f)) : table.Value(r, f);
        };
        // Each column starts as wide as its head and grows to its longest value.
        std::vector<size_t> width(static_cast<size_t>(nf));
        for (int f = 0; f < nf; ++f) {
            width[size_t(f)] = Columns(table.Field(f).Name);
            for (int r : rows) width[size_t(f)] = std::max(width[size_t(f)], Columns(text(r, f)));
        }
        // The subtraction is unsigned, so a text may not be wider than its column; this holds
        // because every text passed in was measured above. Numeric columns are aligned to the
        // right, their heads included.
        auto cell = [&](int f, const std::string& text) {
            const std::string pad(width[size_t(f)] - Columns(text), ' ');
            const bool right = table.Field(f).Type() == rp::TDbfFieldType::Numeric;
            out << (f ? "  " : "") << (right ? pad + text : text + pad);
        };
        for (int f = 0; f < nf; ++f) cell(f, table.Field(f).Name);
        out << "\n";
        for (int r : rows) {
            for (int f = 0; f < nf; ++f) cell(f, text(r, f));
            out << "\n";
        }
    }
    io.out << out.str();
    return 0;
}

}  // namespace

namespace rpcli {

// The help names the search folders and the default wait as plain text, to be kept in step with
// RunLines.
void RegisterLinesCommands(CliCommands& commands) {
    commands.Add({
        "lines",
        "characteristic X-ray lines of the elements (system/lineall.dbf)",
        "usage: rprofile-cli lines [--element SYMBOL|Z] [--file TABLE.dbf] [--wait S] [--json]\n"
        "                          [--quiet]\n\n"
        "Prints the table of X-ray emission lines: element, Z, line (Ka1, Kb1, La1, ...), IUPAC\n"
        "name, energy in keV, wavelength in angstrom and the relative intensity within the "
        "series,\n"
        "one line per row with the table's field names as the header (numbers with a point,\n"
        "the notes in the interface language).\n"
        "  --element  only the lines of one element, by symbol (any case) or atomic number\n"
        "  --file     another DBF table instead of system/lineall.dbf, which is looked for in\n"
        "             data/ beside the program and in the installed share/rprofile/data (a\n"
        "             program run from its build folder also in its source tree's data/),\n"
        "             never in the current folder\n"
        "  --wait     seconds to wait for a table held by the workbench's line-table window\n"
        "             (default 3); then it is reported as busy (exit code 1)\n"
        "  --json     one JSON array of objects named by the fields (numbers as numbers, the\n"
        "             notes as the table stores them)\n"
        "  --quiet    accepted for symmetry: the table is the result\n"
        "Records marked deleted are not listed.",
        RunLines,
    });
}

}  // namespace rpcli
