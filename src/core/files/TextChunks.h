#pragma once
// A text file read in pieces of whole lines, so that a reader holds a bounded window of the
// file and not the whole of it:
//
//     rp::TTextChunks src("scan.xy", rp::kDefaultMaxLineBytes);  // regular files only
//     for (std::string_view piece = src.Next(); !piece.empty(); piece = src.Next())
//         ...  // whole lines, each with its break (the file's last line may lack one)
//
// A line that does not fit into `maxLineBytes` ends the pieces early with LineTooLong() set.
// A UTF-8 byte-order mark at the start is left out.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

class TReadableFile;

class TTextChunks {
  public:
    TTextChunks(const std::string& path, size_t maxLineBytes);
    // The bytes in memory as one piece.
    explicit TTextChunks(std::string_view bytes);
    ~TTextChunks();
    TTextChunks(const TTextChunks&) = delete;
    TTextChunks& operator=(const TTextChunks&) = delete;

    // The next piece, valid until the next call; empty at the end (or after a line too long).
    std::string_view Next();
    bool LineTooLong() const { return FTooLong; }
    size_t MaxLineBytes() const { return FMaxLine; }
    // Size of the whole text in bytes (for reserving storage).
    uint64_t Size() const { return FSize; }

  private:
    void Fill();
    std::unique_ptr<TReadableFile> FFile;
    std::string_view FMemory;
    bool FMemoryDone = false;
    std::vector<char> FBuf;
    size_t FBegin = 0, FEnd = 0;  // unread bytes in FBuf
    bool FEof = false, FFirst = true, FTooLong = false;
    size_t FMaxLine = 0;
    uint64_t FSize = 0;
};

}  // namespace rp
