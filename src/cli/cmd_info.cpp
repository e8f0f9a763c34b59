// rprofile-cli info FILE: what a profile file holds. A binary profile file is read through the
// record set: its kind, the header fields by name, the record count and the first and last
// records (every record with --all) with X and Y as the record set computes them. Any other
// readable file: its format, its blocks with their point counts and columns, what its
// metadata say of the measurement (wavelength, anode, step, date, sample) and the metadata.
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "cli/CliInput.h"
#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/ReadableFile.h"
#include "core/files/BinaryChecks.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "core/json/JsonWriter.h"
#include "core/json/ProfileJson.h"

namespace {

using rp::TJson;

// Integers as they are, computed values in the general format with a point.
std::string Number(const rp::TVariant& v) {
    // The integer type is tested first so that such a value is printed by to_string with all its
    // digits; other numeric values go through the general format with a fixed point. A value that
    // is not a number becomes the word null.
    if (v.GetType() == rp::TVariant::Type::Integer) return std::to_string(v.AsInteger());
    if (v.IsNumber()) return rp::FormatGeneral(v.AsFloat(), '.');
    return "null";
}

// The same value in JSON: an integer, a number or null.
TJson JsonValue(const rp::TVariant& v) {
    // Tests in the same order as Number, so that the JSON and the text report agree on what is
    // whole, what is computed and what is missing.
    if (v.GetType() == rp::TVariant::Type::Integer) return v.AsInteger();
    if (v.IsNumber()) return v.AsFloat();
    return nullptr;
}

// One data record kept for printing. index is its number from 0, and values holds one entry per
// data field in the order of FieldAt: the printing loops use the field number as the index into
// it.
struct Record {
    int index;
    std::vector<rp::TVariant> values;
};

// A column read, as info names it: "1 (2Theta)", "0 (the point index)".
std::string ColumnShown(const rp::TLoadedProfile& p, int column) {
    // Column 0 stands for the point's number, so it is answered before any name is looked up.
    // Another column without a name is shown as its bare number.
    if (column == 0) return "0 (the point index)";
    const std::string name = rp::ColumnNameOf(p, column);
    return std::to_string(column) + (name.empty() ? "" : " (" + name + ")");
}

// The separator depends on whether out is still empty, not on the position in the list. An empty
// name in the middle therefore keeps its place: "2Theta", "", "I" become "2Theta, , I".
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Any readable file but the binary profile kinds: format, blocks, measurement, metadata.
int InfoOfProfile(const std::string& path, const rpcli::TProfileInput& in, bool json,
                  std::ostream& stream) {
    const rp::TLoadedProfile p = rpcli::LoadProfileData(path, in);
    // The lookup may give null; the format's key then stands in for its caption.
    const rp::TProfileFormat* f = rp::FindFormat(p.Format);
    const std::string name = f ? rp::Tr(f->Name) : p.Format;
    const rp::TMeasurement& m = p.Measurement;
    // May be null when the measurement matches no known anode. The text report then falls back to
    // the anode as the metadata spell it, and to "-" when they say nothing.
    const rp::TAnodeRec* anode = rp::AnodeOf(m);
    // The report is built here and written to stream in one go at the end, so an exception on the
    // way leaves no half-printed report.
    std::ostringstream out;
    if (json) {
        // The profile's keys are merged beside "file" on the same level, not nested under a key of
        // their own.
        TJson j = {{"file", path}};
        j.update(rp::ProfileJson(p));
        rp::PrintJson(out, j);
    } else {
        out << "file: " << path << "\n";
        out << "format: " << name << " (" << p.Format << ")"
            << (p.FormatDetail.empty() ? "" : ", " + p.FormatDetail) << "\n";
        out << "caption: " << p.Caption << "\n";
        out << "blocks: " << p.Blocks.size() << "\n";
        for (size_t i = 0; i < p.Blocks.size(); ++i) {
            const rp::TBlockInfo& b = p.Blocks[i];
            // Blocks are numbered from 1 for the reader but from 0 in p.Block: a p.Block of 1 puts
            // the "<- read" mark on "block 2".
            out << "  block " << i + 1 << (b.Name.empty() ? "" : " \"" + b.Name + "\"") << ": "
                << b.Points << " points, " << b.Columns << " columns";
            // Only decides whether a list is printed at all, so a block whose columns are all
            // unnamed gets no empty brackets. The list itself is made from the full ColumnNames.
            std::vector<std::string> named;
            for (const std::string& c : b.ColumnNames)
                if (!c.empty()) named.push_back(c);
            if (!named.empty()) out << " (" << Joined(b.ColumnNames) << ")";
            out << (static_cast<int>(i) == p.Block ? "  <- read" : "") << "\n";
            for (const auto& [k, v] : b.Meta) out << "    " << k << " = " << v << "\n";
        }
        // The two limits differ on purpose of the numbering: X may be column 0, the point index,
        // while Y has to be a real column of the file. Deviations are likewise named only from
        // column 1 on.
        if (p.XColumn >= 0 && p.YColumn > 0)
            out << "columns read: X " << ColumnShown(p, p.XColumn) << ", Y "
                << ColumnShown(p, p.YColumn)
                << (p.SigmaColumn > 0 ? ", deviations " + ColumnShown(p, p.SigmaColumn) : "")
                << "\n";
        // Zero or less means that the wavelength is not known and prints "-". The second
        // wavelength and the ratio are left out altogether in that case.
        auto number = [](double v) { return v > 0 ? rpcli::Num(v) : std::string("-"); };
        out << "wavelength: " << number(m.Wavelength);
        if (m.Wavelength2 > 0) out << " / " << rpcli::Num(m.Wavelength2);
        if (m.Ratio > 0) out << ", ratio " << rpcli::Num(m.Ratio);
        out << "\nanode: " << (anode ? anode->Name : m.Anode.empty() ? "-" : m.Anode) << "\n";
        // Compared with zero, not tested for being positive, so a scan with a negative step still
        // shows it.
        out << "step: " << (m.Step != 0 ? rpcli::Num(m.Step) : "-") << "\n";
        out << "date: " << (m.Date.empty() ? "-" : m.Date) << "\n";
        out << "sample: " << (m.Sample.empty() ? "-" : m.Sample) << "\n";
        if (!p.Meta.empty()) {
            out << "metadata:\n";
            for (const auto& [k, v] : p.Meta) out << "  " << k << " = " << v << "\n";
        }
    }
    stream << out.str();
    return 0;
}

// Takes the options, then chooses between two reports by the file's extension: InfoOfProfile for
// general formats, the record set for the binary kinds. The record set's report gathers the
// records first and then prints them either as JSON or as text from the same data.
int RunInfo(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    bool all = args.Flag("all");
    bool json = args.Flag("json");
    args.Flag("quiet");  // the report is the result: nothing to leave out
    // Takes the options shared by commands that read a profile, so it has to come before
    // CheckAllUsed.
    const rpcli::TProfileInput input = rpcli::TakeProfileInput(args);
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1)
        throw rpcli::UsageError("expected one FILE (see rprofile-cli info --help)");
    const std::string& path = files[0];
    const std::string ext =
        rpcli::IsStdStream(path) ? rp::NormalizeExtension(input.Format) : rp::LowerExtension(path);
    // Standard input goes this way whatever its format, since the record set is opened by path.
    // For a named file a record size of 0 means that its extension is not one of the binary kinds.
    if (rpcli::IsStdStream(path) || rp::BinaryRecordSize(ext) == 0)
        return InfoOfProfile(path, input, json, io.out);
    rp::RequireRegularFile(path);
    // A wrong signature does not stop the command. The result is only reported, as signature_ok in
    // the JSON and as a signature line in the text, so that a damaged file can still be looked
    // into.
    const rp::TBinaryHeaderCheck check = rp::InspectBinaryProfile(path, ext);
    std::error_code ec;

    rp::TKV_DRecordSet rs;
    rs.Open(path, 0, true);
    if (!rs.Opened()) {
        // Two ways to fail: a non-empty OpenError tells why the file could not be opened, while an
        // empty one is reported as a kind that is not read.
        if (!rs.OpenError().empty()) throw rp::InOutError(rs.OpenError());
        throw rp::Error(rp::Tr("Не удалось прочитать файл \"%1\": файлы вида %2 не читаются", path,
                               rp::FileKindModeName(rs.Kind())));
    }
    const rp::TKV_DRecord& header = rs.Header();
    const rp::TKV_DRecord& data = rs.Data();
    int count = rs.RecordCount();
    // The overload with an error code does not throw; on failure the size counts as 0, and so does
    // the number of records in the file.
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) size = 0;
    int recordSize = data.RecordSize();
    // Whole records behind the 32-byte header; a cut-off last one is not counted. With 95 bytes
    // and records of 20 it is (95 - 32) / 20 = 3. The conditions keep the unsigned difference from
    // wrapping for a file shorter than the header and prevent a division by zero.
    uint64_t inFile =
        size > 32 && recordSize > 0 ? (size - 32) / static_cast<uint64_t>(recordSize) : 0;

    std::vector<Record> records;
    auto add = [&](int i) {
        Record r{i, {}};
        rs.ReadValues(i, r.values);
        records.push_back(std::move(r));
    };
    // Without --all a file of one record lists it once, not as both first and last, and an empty
    // file lists none.
    if (all) {
        for (int i = 0; i < count; ++i) add(i);
    } else if (count > 0) {
        add(0);
        if (count > 1) add(count - 1);
    }

    std::ostringstream out;
    if (json) {
        TJson j;
        j["file"] = path;
        j["kind"] = rp::FileKindModeName(rs.Kind());
        j["kind_code"] = rs.Kind();
        j["file_size"] = size;
        j["signature_ok"] = check.SignatureOk;
        // Set to an empty object before the loop, as the lists below are set to empty arrays, so
        // that the key keeps its type even when there is nothing to fill in.
        j["header"] = TJson::object();
        for (int i = 0; i < header.FieldCount(); ++i)
            j["header"][header.FieldAt(i)->Name] = JsonValue(header.FieldAt(i)->Value);
        j["record_count"] = count;
        j["records_in_file"] = inFile;
        j["fields"] = TJson::array();
        for (int i = 0; i < data.FieldCount(); ++i) j["fields"].push_back(data.FieldAt(i)->Name);
        j["records"] = TJson::array();
        for (const Record& r : records) {
            TJson values = TJson::object();
            for (int i = 0; i < data.FieldCount(); ++i)
                values[data.FieldAt(i)->Name] = JsonValue(r.values[static_cast<size_t>(i)]);
            j["records"].push_back({{"index", r.index}, {"values", values}});
        }
        rp::PrintJson(out, j);
    } else {
        out << "file: " << path << "\n";
        out << "kind: " << rp::FileKindModeName(rs.Kind()) << "\n";
        if (!check.SignatureOk)
            out << "signature: " << check.Signature
                << ", not 12882 (\"R2\"): not a profile of this kind; the loaders refuse it\n";
        out << "size: " << size << " bytes (" << inFile << " records of " << recordSize
            << " bytes after the header)\n";
        out << "header:\n";
        for (int i = 0; i < header.FieldCount(); ++i) {
            const std::string& name = header.FieldAt(i)->Name;
            // Pads names shorter than 8 characters to that width, so a name of 5 gets 3 spaces;
            // longer ones get a single space, which also keeps the repeat count from wrapping
            // below zero.
            out << "  " << name << std::string(name.size() < 8 ? 8 - name.size() : 1, ' ')
                << Number(header.FieldAt(i)->Value) << "\n";
        }
        out << "records: " << count;
        // The record set's count may exceed what the file's size allows. The cast brings the count
        // to the unsigned type of inFile for the comparison.
        if (static_cast<uint64_t>(count) > inFile)
            out << " (records past the end of the file read as zeros)";
        out << "\n";
        if (static_cast<uint64_t>(count) > inFile)
            out << "only " << inFile << " records in the file: the loaders refuse it\n";
        if (!records.empty()) {
            out << "index";
            for (int i = 0; i < data.FieldCount(); ++i) out << "\t" << data.FieldAt(i)->Name;
            out << "\n";
            for (const Record& r : records) {
                out << r.index;
                for (int i = 0; i < data.FieldCount(); ++i)
                    out << "\t" << Number(r.values[static_cast<size_t>(i)]);
                out << "\n";
            }
        }
    }
    io.out << out.str();
    return 0;
}

}  // namespace

namespace rpcli {

// Ties the command's name and help to RunInfo. The help on the shared input options is appended
// from ProfileInputHelp, the counterpart of TakeProfileInput, while the keys listed under --json
// are plain text and have to follow the code above by hand.
void RegisterInfoCommands(CliCommands& commands) {
    commands.Add({
        "info",
        "show what a profile file holds: header and records, or blocks and metadata",
        "usage: rprofile-cli info [--all] [--json] [--quiet] [--block N] [--format EXT] FILE\n"
        "\n"
        "A .da1, .da2, .da3 or .s2d file is read through the record set (the way the data\n"
        "windows read it, without changing it): its kind, the header fields by name, the record\n"
        "count and the first and last records, each with its stored fields and the computed X\n"
        "(position, degrees 2θ) and Y (intensity). A wrong signature or a record count past the\n"
        "end of the file is reported (the profile loaders refuse such files).\n"
        "\n"
        "Any other profile: its format, its blocks (scans) with their point counts and columns,\n"
        "the columns read as X and Y (the 2θ axis and the intensities by their names where the\n"
        "file names its columns, else the first two),\n"
        "the measurement as its metadata give it (wavelength, anode, step, date, sample; of the\n"
        "block of --block) and the metadata themselves.\n"
        "\n"
        "  --all    list every record\n"
        "  --json   print one JSON object: file, kind, kind_code, file_size, signature_ok,\n"
        "           header, record_count, records_in_file, fields, records (index, values);\n"
        "           for other files: file, format, format_caption, format_text, caption,\n"
        "           block, points, blocks, x_column, x_name, y_column, y_name, sigma_column\n"
        "           (the columns read), measurement, meta (doc/json.md)\n"
        "  --quiet  accepted for symmetry: the report is the result\n" +
            rpcli::ProfileInputHelp(),
        RunInfo,
        kBatchReport,
    });
}

}  // namespace rpcli
