#include "core/instrument/InstrumentFiles.h"

#include <cstdint>
#include <vector>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"
#include "core/instrument/BrukerRaw4.h"
#include "core/instrument/BrukerRawRanges.h"
#include "core/instrument/XrdmlFiles.h"
#include "core/instrument/XylibFiles.h"

namespace rp {

namespace {

// 1 GiB (1073741824 bytes), the limit that both functions taking a path pass to ReadWholeFile.
constexpr size_t kMaxInstrumentFileBytes = size_t(1) << 30;

// Little-endian: the bytes 00 04 give 1024. Past the end of the data the result is 0, not an
// error, so CheckMca tests the size first.
unsigned U16(const std::string& b, size_t at) {
    return at + 2 <= b.size() ? static_cast<unsigned>(static_cast<unsigned char>(b[at]) |
                                                      (static_cast<unsigned char>(b[at + 1]) << 8))
                              : 0;
}

// xylib copies 2048 counts from the data offset of a 9216-byte buffer without a bound.
void CheckMca(const std::string& bytes, const std::string& name) {
    const size_t size = 2 * 512 + 2048 * 4;
    if (bytes.size() < size)
        throw Error(Tr("Файл \"%1\" (Canberra MCA) короче 9216 байт: %2", name, bytes.size()));
    const unsigned offset = U16(bytes, 24);
    if (offset + 2048u * 4u > size)
        throw Error(
            Tr("Файл \"%1\" (Canberra MCA): данные с байта %2 не помещаются в файл", name, offset));
}

// The lines of a text as xylib's line reader gives them: trimmed, without what follows the
// comment character, empty ones left out.
std::vector<std::string> ValidLines(const std::string& b, char comment) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= b.size()) {
        size_t end = b.find('\n', start);
        std::string line =
            b.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Cut before trimming, so that blanks in front of the comment go too: "_DRIVE = 1 ; x"
        // becomes "_DRIVE = 1".
        size_t cut = line.find(comment);
        if (cut != std::string::npos) line.erase(cut);
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
        size_t lead = 0;
        while (lead < line.size() && static_cast<unsigned char>(line[lead]) <= ' ') ++lead;
        if (lead < line.size()) lines.push_back(line.substr(lead));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Searching backwards from position 0 tests that position alone, so the rest of the line is not
// scanned.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// xylib adds the block of a UXD range once per data keyword: a second keyword without a new
// _DRIVE would hand it the same block twice (and free it twice).
void CheckUxd(const std::string& bytes, const std::string& name) {
    bool added = false;
    for (const std::string& line : ValidLines(bytes, ';')) {
        if (StartsWith(line, "_DRIVE")) {
            added = false;
        } else if (StartsWith(line, "_COUNT") || StartsWith(line, "_CPS") ||
                   StartsWith(line, "_2THETACOUNTS") || StartsWith(line, "_2THETACPS")) {
            if (added)
                throw Error(Tr("Файл \"%1\" (UXD): строка «%2» второй раз после одного _DRIVE",
                               name, line));
            added = true;
        }
    }
}

// xylib knows the 2θ of a pdCIF loop as _pd_meas_2theta_scan only and drops the column of
// _pd_meas_angle_2theta (its counts then stand first). That tag is read under the other name
// (where the file does not use both), and its column named back afterwards.
constexpr std::string_view kAngleTag = "_pd_meas_angle_2theta";
constexpr std::string_view kScanTag = "_pd_meas_2theta_scan";

bool PreparePdCif(std::string& bytes) {
    if (bytes.find(kScanTag) != std::string::npos) return false;
    bool renamed = false;
    for (size_t at = bytes.find(kAngleTag); at != std::string::npos;
         at = bytes.find(kAngleTag, at + 1)) {
        const size_t end = at + kAngleTag.size();
        const bool tagStart = at == 0 || static_cast<unsigned char>(bytes[at - 1]) <= ' ';
        const bool tagEnd = end == bytes.size() || static_cast<unsigned char>(bytes[end]) <= ' ';
        if (!tagStart || !tagEnd) continue;
        bytes.replace(at, kAngleTag.size(), kScanTag);
        renamed = true;
    }
    return renamed;
}

void NameAngleColumn(TProfileFile& f) {
    for (TProfileBlock& b : f.Blocks)
        for (std::string& n : b.ColumnNames)
            if (n == kScanTag.substr(4)) n = std::string(kAngleTag.substr(4));
}

// Leaves a missing value out, so the metadata gets no key with an empty text from here.
void AddIfGiven(TMetaList& meta, const std::string& key, const std::string& value) {
    if (!value.empty()) meta.emplace_back(key, value);
}

// SIETRONICS XRD SCAN / start / end / step / anode / wavelength / date / ... / sample.
void SupplementCpi(const std::string& b, TProfileFile& f) {
    // Empty lines are kept here, unlike in ValidLines, because a field is known only by its line
    // position.
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < 10 && start < b.size()) {
        size_t end = b.find('\n', start);
        std::string line =
            b.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Index 8 is the last one used, so nine lines are needed; a shorter header adds no metadata at
    // all.
    if (lines.size() < 9) return;
    AddIfGiven(f.Meta, "anode", lines[4]);
    AddIfGiven(f.Meta, "wavelength", lines[5]);
    AddIfGiven(f.Meta, "date", lines[6]);
    // SCANDATA in this place is the keyword that opens the counts, not the name of a sample.
    if (lines[8] != "SCANDATA") AddIfGiven(f.Meta, "sample", lines[8]);
}

}  // namespace

TProfileFile ReadInstrumentBytes(std::string bytes, const std::string& name,
                                 const std::string& format, std::string* detail) {
    if (format == "canberra_mca") CheckMca(bytes, name);
    if (format == "uxd") CheckUxd(bytes, name);
    if (format == "xrdml") {
        std::string intensityTag;
        TProfileFile f =
            ReadXylibBytes(PrepareXrdml(bytes, name, intensityTag), name, format, detail);
        SupplementXrdml(bytes, intensityTag, f);
        return f;
    }
    if (format == "pdcif") {
        const bool renamed = PreparePdCif(bytes);
        TProfileFile f = ReadXylibBytes(bytes, name, format, detail);
        if (renamed) NameAngleColumn(f);
        return f;
    }
    if (format == "cpi") {
        TProfileFile f = ReadXylibBytes(bytes, name, format, detail);
        SupplementCpi(bytes, f);
        return f;
    }
    if (format == "canberra_cnf") bytes.append(64, '\0');  // reads just past the end stay inside
    return ReadXylibBytes(bytes, name, format, detail);
}

TProfileFile ReadInstrumentFile(const std::string& path, const std::string& format,
                                std::string* detail) {
    // The path also serves as the name shown in error messages.
    return ReadInstrumentBytes(ReadWholeFile(path, kMaxInstrumentFileBytes), path, format, detail);
}

bool InstrumentRecognises(const std::string& format, std::string_view head) {
    return XylibRecognises(format, head);
}

bool IsBrukerRawHead(std::string_view head) {
    return BrukerRawVersion(head) != 0;
}

TProfileFile ReadBrukerRaw(const std::string& path, std::string* detail) {
    std::string bytes = ReadWholeFile(path, kMaxInstrumentFileBytes);
    CheckBrukerRawSignature(bytes, path);
    if (IsBrukerRaw4(bytes)) {
        if (detail) *detail = "ver. 4";
        return ReadBrukerRaw4(bytes, path);
    }
    CheckBrukerRawRanges(bytes, path);
    return ReadXylibBytes(bytes, path, "bruker_raw", detail);
}

}  // namespace rp
