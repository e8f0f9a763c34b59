#include "core/files/TextChunks.h"

#include <algorithm>
#include <cstring>

#include "core/common/ReadableFile.h"

namespace rp {

namespace {

constexpr size_t kPiece = size_t(1) << 20;

bool StartsWithBom(const char* p, size_t n) {
    return n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
           static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF;
}

}  // namespace

TTextChunks::TTextChunks(const std::string& path, size_t maxLineBytes)
    : FFile(std::make_unique<TReadableFile>(path)), FMaxLine(std::max<size_t>(maxLineBytes, 1)) {
    FSize = FFile->Size();
    // A small file needs no piece of full size (the buffer grows when a line does not fit).
    const size_t piece = FSize > 0 && FSize < kPiece ? static_cast<size_t>(FSize) + 1 : kPiece;
    FBuf.resize(std::min(piece, FMaxLine + 2));
}

TTextChunks::TTextChunks(std::string_view bytes)
    : FMemory(bytes), FMaxLine(bytes.size() + 1), FSize(bytes.size()) {
    if (StartsWithBom(bytes.data(), bytes.size())) FMemory.remove_prefix(3);
}

TTextChunks::~TTextChunks() = default;

void TTextChunks::Fill() {
    if (FBegin > 0) {
        std::memmove(FBuf.data(), FBuf.data() + FBegin, FEnd - FBegin);
        FEnd -= FBegin;
        FBegin = 0;
    }
    while (!FEof && FEnd < FBuf.size()) {
        size_t got = FFile->Read(FBuf.data() + FEnd, FBuf.size() - FEnd);
        if (got == 0) FEof = true;
        FEnd += got;
    }
    if (FFirst) {
        FFirst = false;
        if (StartsWithBom(FBuf.data(), FEnd)) FBegin = 3;
    }
}

std::string_view TTextChunks::Next() {
    if (!FFile) {
        if (FMemoryDone) return {};
        FMemoryDone = true;
        return FMemory;
    }
    if (FTooLong) return {};
    while (true) {
        Fill();
        const char* b = FBuf.data() + FBegin;
        size_t n = FEnd - FBegin;
        if (n == 0) return {};
        if (FEof) {
            FBegin = FEnd;
            return std::string_view(b, n);
        }
        // Cut after the last line break; a CR at the very end waits for a possible LF.
        const char* nl = static_cast<const char*>(memrchr(b, '\n', n));
        size_t cut = 0;
        if (nl) {
            cut = static_cast<size_t>(nl - b) + 1;
        } else if (n > 1) {
            const char* cr = static_cast<const char*>(memrchr(b, '\r', n - 1));
            if (cr) cut = static_cast<size_t>(cr - b) + 1;
        }
        if (cut > 0) {
            FBegin += cut;
            return std::string_view(b, cut);
        }
        // One line fills the buffer: grow it while the line may still be allowed.
        if (FBuf.size() >= FMaxLine + 2) {
            FTooLong = true;
            return {};
        }
        FBuf.resize(std::min(FBuf.size() * 2, FMaxLine + 2));
    }
}

}  // namespace rp
