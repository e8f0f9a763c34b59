#pragma once
// Checks of a binary profile file (.da1, .da2, .da3, .s2d) before its points are loaded: the
// signature of its kind in bytes 0–1 (12882, "R2") and a record count (bytes 4–5) that the
// file's length can hold. The loaders refuse a file that fails them; `info` shows the header
// anyway, with what Inspect found.
#include <cstdint>
#include <string>

namespace rp {

struct TBinaryHeaderCheck {
    uint64_t FileSize = 0;
    unsigned Signature = 0;  // bytes 0–1, little-endian
    bool SignatureOk = false;
    uint64_t Claimed = 0;  // record count of the header
    uint64_t Present = 0;  // whole records after the 32-byte header
    int RecordSize = 0;
};

// Record size of a binary kind by its extension (".da3" 16, ".da2" 8, ".da1" 4, ".s2d" 16);
// 0 for any other.
int BinaryRecordSize(const std::string& extension);

// Reads the header of a regular file (raises InOutError naming a file that cannot be opened).
TBinaryHeaderCheck InspectBinaryProfile(const std::string& path, const std::string& extension);

// Raises rp::Error naming the file when the header is short, the signature is not 12882, or
// the count claims more records than the file holds ("в заголовке записей N, а в файле M").
void CheckBinaryProfileFile(const std::string& path, const std::string& extension);

// The signature check alone, for what opens the file through the record set (which has its
// own rules for short files and counts): raises the message above when a regular file holds
// its first two bytes and they are not the signature; anything else is left to the opener.
void CheckBinarySignature(const std::string& path, const std::string& extension);

}  // namespace rp
