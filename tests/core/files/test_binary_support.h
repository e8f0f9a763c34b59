#pragma once
// Helpers shared by the binary-file, record-set and dataset tests: byte images built field by
// field and the fixtures under tests/data/binary.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support_scratch.h"

namespace binsupport {

using ::ReadBytes;
using ::ScratchDir;

// While it lives, every write that would make a file longer fails (EFBIG), as on a full
// disk: the file-size limit of the process is 0 and SIGXFSZ is ignored.
class FileWritesFail {
  public:
    FileWritesFail() {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileWritesFail() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileWritesFail(const FileWritesFail&) = delete;
    FileWritesFail& operator=(const FileWritesFail&) = delete;

  private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian byte image built field by field.
class Bytes {
  public:
    Bytes& U8(unsigned v) { return Put(v, 1); }
    Bytes& U16(unsigned v) { return Put(v, 2); }
    Bytes& I32(long long v) { return Put(static_cast<uint32_t>(static_cast<int32_t>(v)), 4); }
    // Header of the three DA kinds.
    Bytes& DaHeader(unsigned size, unsigned wmin, unsigned wmax, unsigned time, unsigned ver = 0,
                    unsigned u = 0) {
        U16(12882).U16(ver).U16(size).U8(0).U16(u).U16(0).U16(0).U16(wmin).U16(wmax).I32(0);
        return U16(time).U16(0).U16(0).U8(0).U16(0).U16(32);
    }
    Bytes& S2DHeader(unsigned size, unsigned ver = 0, unsigned u = 0) {
        U16(12882).U16(ver).U16(size).U8(0).U16(u).U16(0).U16(0).U16(0).I32(0).I32(0).I32(0);
        return U8(0).U16(0).U16(32);
    }
    const std::string& Str() const { return s_; }

  private:
    Bytes& Put(uint32_t v, int n) {
        for (int k = 0; k < n; ++k) s_.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
        return *this;
    }
    std::string s_;
};

inline unsigned U16At(const std::string& b, size_t off) {
    return static_cast<unsigned char>(b[off]) | (static_cast<unsigned char>(b[off + 1]) << 8);
}

inline long long I32At(const std::string& b, size_t off) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(b[off + k])) << (8 * k);
    return static_cast<int32_t>(v);
}

inline std::string Fixture(const std::string& name) {
    return std::string(RPROFILE_TEST_DATA) + "/binary/" + name;
}

// Copies a fixture into the scratch folder (for tests that edit it).
inline std::string CopyFixture(const ScratchDir& dir, const std::string& name) {
    std::string to = dir.File(name);
    std::filesystem::copy_file(Fixture(name), to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

}  // namespace binsupport
