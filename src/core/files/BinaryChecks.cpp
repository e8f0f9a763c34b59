/*
 * Reads the first six bytes of a binary profile and weighs its signature and record count against
 * the file's length. InspectBinaryProfile only gathers the facts, and the two Check functions turn
 * them into errors.
 */
#include "core/files/BinaryChecks.h"

#include <filesystem>

#include <cstdio>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/common/ReadableFile.h"

namespace rp {

namespace {

constexpr unsigned kSignature = 12882;  // "R2"
constexpr uint64_t kHeaderSize = 32;

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", v);
    return buf;
}

}  // namespace

int BinaryRecordSize(const std::string& extension) {
    if (extension == ".da3" || extension == ".s2d") return 16;
    if (extension == ".da2") return 8;
    if (extension == ".da1") return 4;
    return 0;
}

TBinaryHeaderCheck InspectBinaryProfile(const std::string& path, const std::string& extension) {
    TBinaryHeaderCheck c;
    TReadableFile f(path);
    c.FileSize = f.Size();
    c.RecordSize = BinaryRecordSize(extension);
    unsigned char h[6] = {0, 0, 0, 0, 0, 0};
    size_t have = 0;
    // A read may return fewer bytes than asked, so it is repeated until six are in or the file
    // ends. Bytes that were not read stay zero.
    while (have < sizeof h) {
        size_t got = f.Read(h + have, sizeof h - have);
        if (got == 0) break;
        have += got;
    }
    // Low byte first: 'R' (0x52) and '2' (0x32) give 0x3252, which is 12882.
    c.Signature = static_cast<unsigned>(h[0] | (h[1] << 8));
    c.SignatureOk = have >= 2 && c.Signature == kSignature;
    c.Claimed = static_cast<uint64_t>(h[4] | (h[5] << 8));
    // The guards prevent a division by zero for an unknown extension and an unsigned wrap for a
    // short file. A trailing partial record is dropped: a .da2 file of 117 bytes has (117 - 32) /
    // 8 = 10 records.
    if (c.RecordSize > 0 && c.FileSize > kHeaderSize)
        c.Present = (c.FileSize - kHeaderSize) / static_cast<uint64_t>(c.RecordSize);
    return c;
}

void CheckBinaryProfileFile(const std::string& path, const std::string& extension) {
    const TBinaryHeaderCheck c = InspectBinaryProfile(path, extension);
    if (c.FileSize < kHeaderSize)
        throw Error(Tr("Файл \"%1\" короче заголовка профиля %2: %3 байт из 32", path, extension,
                       c.FileSize));
    if (!c.SignatureOk)
        throw Error(Tr("Файл \"%1\" — не профиль %2: в байтах 0–1 %3, а не подпись %4 («R2»)", path,
                       extension, Hex(c.Signature), Hex(kSignature)));
    // Only a count above what the file holds is refused; extra bytes after the claimed records
    // pass.
    if (c.Claimed > c.Present)
        throw Error(
            Tr("Файл \"%1\" обрезан: в заголовке записей %2, а в файле %3 (по %4 байт "
               "после заголовка)",
               path, c.Claimed, c.Present, c.RecordSize));
}

void CheckBinarySignature(const std::string& path, const std::string& extension) {
    // With an error code the file test returns false instead of throwing, so a missing path is
    // left to the opener.
    std::error_code ec;
    if (BinaryRecordSize(extension) == 0 || !std::filesystem::is_regular_file(path, ec)) return;
    const TBinaryHeaderCheck c = InspectBinaryProfile(path, extension);
    if (c.FileSize >= 2 && !c.SignatureOk) CheckBinaryProfileFile(path, extension);
}

}  // namespace rp
