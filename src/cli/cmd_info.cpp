// rprofile-cli info FILE: what a binary profile file holds, read through the record set: its
// kind, the header fields by name, the record count and the first and last records (every
// record with --all) with X and Y as the record set computes them.
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "cli/CliRegistry.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/UKV_DRecordSet.h"

namespace {

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Integers as they are, computed values in the general format with a point.
std::string Number(const rp::TVariant& v) {
    if (v.GetType() == rp::TVariant::Type::Integer) return std::to_string(v.AsInteger());
    if (v.IsNumber()) return rp::FormatGeneral(v.AsFloat(), '.');
    return "null";
}

struct Record {
    int index;
    std::vector<rp::TVariant> values;
};

int RunInfo(const std::vector<std::string>& argv, rpcli::CliContext& io) {
    rpcli::Args args(argv);
    bool all = args.Flag("all");
    bool json = args.Flag("json");
    args.CheckAllUsed();
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) {
        io.err << "rprofile-cli info: expected one FILE (see rprofile-cli info --help)\n";
        return 2;
    }
    const std::string& path = files[0];
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw rp::InOutError("Не удалось открыть файл \"" + path + "\": файл не найден");

    rp::TKV_DRecordSet rs;
    rs.Open(path, 0, true);
    if (!rs.Opened()) {
        if (!rs.OpenError().empty()) throw rp::InOutError(rs.OpenError());
        throw rp::Error("Не удалось прочитать файл \"" + path + "\": файлы вида " +
                        rp::FileKindModeName(rs.Kind()) + " не читаются");
    }
    const rp::TKV_DRecord& header = rs.Header();
    const rp::TKV_DRecord& data = rs.Data();
    int count = rs.RecordCount();
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) size = 0;
    int recordSize = data.RecordSize();
    uint64_t inFile =
        size > 32 && recordSize > 0 ? (size - 32) / static_cast<uint64_t>(recordSize) : 0;

    std::vector<Record> records;
    auto add = [&](int i) {
        Record r{i, {}};
        rs.ReadValues(i, r.values);
        records.push_back(std::move(r));
    };
    if (all) {
        for (int i = 0; i < count; ++i) add(i);
    } else if (count > 0) {
        add(0);
        if (count > 1) add(count - 1);
    }

    std::ostringstream out;
    if (json) {
        out << "{\"file\": " << JsonString(path)
            << ", \"kind\": " << JsonString(rp::FileKindModeName(rs.Kind()))
            << ", \"kindCode\": " << rs.Kind() << ", \"fileSize\": " << size << ", \"header\": {";
        for (int i = 0; i < header.FieldCount(); ++i)
            out << (i ? ", " : "") << JsonString(header.FieldAt(i)->Name) << ": "
                << Number(header.FieldAt(i)->Value);
        out << "}, \"recordCount\": " << count << ", \"recordsInFile\": " << inFile
            << ", \"fields\": [";
        for (int i = 0; i < data.FieldCount(); ++i)
            out << (i ? ", " : "") << JsonString(data.FieldAt(i)->Name);
        out << "], \"records\": [";
        for (size_t r = 0; r < records.size(); ++r) {
            out << (r ? ", " : "") << "{\"index\": " << records[r].index;
            for (int i = 0; i < data.FieldCount(); ++i)
                out << ", " << JsonString(data.FieldAt(i)->Name) << ": "
                    << Number(records[r].values[static_cast<size_t>(i)]);
            out << "}";
        }
        out << "]}\n";
    } else {
        out << "file: " << path << "\n";
        out << "kind: " << rp::FileKindModeName(rs.Kind()) << "\n";
        out << "size: " << size << " bytes (" << inFile << " records of " << recordSize
            << " bytes after the header)\n";
        out << "header:\n";
        for (int i = 0; i < header.FieldCount(); ++i) {
            const std::string& name = header.FieldAt(i)->Name;
            out << "  " << name << std::string(name.size() < 8 ? 8 - name.size() : 1, ' ')
                << Number(header.FieldAt(i)->Value) << "\n";
        }
        out << "records: " << count;
        if (static_cast<uint64_t>(count) > inFile)
            out << " (records past the end of the file read as zeros)";
        out << "\n";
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

void RegisterInfoCommands(CliCommands& commands) {
    commands.Add({
        "info",
        "show the kind, header and records of a binary profile file",
        "usage: rprofile-cli info [--all] [--json] FILE\n"
        "\n"
        "Reads a .da1, .da2, .da3 or .s2d file through the record set (the way the data windows\n"
        "read it, without changing it) and prints its kind, the header fields by name, the record\n"
        "count and the first and last records, each with its stored fields and the computed X\n"
        "(position, degrees 2θ) and Y (intensity).\n"
        "\n"
        "  --all   list every record\n"
        "  --json  print one JSON object: file, kind, kindCode, fileSize, header, recordCount,\n"
        "          recordsInFile, fields, records",
        RunInfo,
        kBatchReport,
    });
}

}  // namespace rpcli
