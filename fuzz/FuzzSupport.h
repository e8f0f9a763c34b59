#pragma once
// Helpers shared by the fuzz harnesses: a scratch file per process, a byte reader that hands
// out the leading control bytes of an input, and the rule every reader must keep — a failure
// is an rp::Error (the text the user sees), never another exception.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/common/Error.h"

namespace rpfuzz {

// A folder of this process for scratch files (on a memory file system when there is one).
inline const std::string& ScratchDir() {
    // Never destroyed: the clean-up at exit runs after the destructors of statics.
    static const std::string* const dir = [] {
        // fuzz/run.sh names a folder of its run (removed at its end, also of processes that
        // end without clean-up); else one on a memory file system when there is one.
        std::error_code ec;
        const char* run = std::getenv("RP_FUZZ_SCRATCH");
        std::filesystem::path base = "/tmp";
        if (run && *run)
            base = run;
        else if (std::filesystem::is_directory("/dev/shm", ec))
            base = "/dev/shm";
        std::filesystem::path d = base / ("rprofile-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d, ec);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(ScratchDir(), e);
        });
        return new std::string(d.string());
    }();
    return *dir;
}

// Path of a scratch file named `name` (e.g. "input.da3").
inline std::string ScratchFile(const std::string& name) {
    return ScratchDir() + "/" + name;
}

// Writes the bytes as the whole content of `path`.
inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

// Hands out the leading bytes of an input as small choices; the rest is the file content.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : p_(reinterpret_cast<const char*>(data)), n_(size) {}
    // Next byte, 0 when none remains.
    uint8_t Byte() {
        if (n_ == 0) return 0;
        --n_;
        return static_cast<uint8_t>(*p_++);
    }
    // A 16-bit number from the next two bytes.
    int Word() { return Byte() | (Byte() << 8); }
    std::string_view Rest() const { return std::string_view(p_, n_); }
    size_t Left() const { return n_; }

  private:
    const char* p_;
    size_t n_;
};

// Runs `body`; an rp::Error is a reported failure (fine), anything else escapes to the
// fuzzer as a crash.
template <class Body>
bool Reported(Body&& body) {
    try {
        body();
        return true;
    } catch (const rp::Error&) {
        return false;
    }
}

// A property every harness checks: aborts (a finding) with a message when false.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

}  // namespace rpfuzz
