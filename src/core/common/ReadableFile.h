#pragma once
// The reading side of file access: a file is read only when it is a regular file, and opening
// it never blocks (a FIFO, a terminal or another device is refused at once, before anything
// waits on it).
//
//     rp::TReadableFile f("scan.xy");       // raises rp::InOutError naming the file
//     ::read(f.Fd(), buf, sizeof buf);
//
// Messages name the file and the cause: "Не удалось открыть файл \"a\": файл не найден",
// "... это папка", "... это именованный канал, а не обычный файл", "... это устройство, ...".
#include <cstdint>
#include <cstdio>
#include <string>

namespace rp {

// Raises InOutError unless `path` names an existing regular file (links are followed).
void RequireRegularFile(const std::string& path);

// The cause in the words of the messages above when `path` is not a readable regular file
// ("файл не найден", "это папка", ...); empty for a regular file.
std::string NotRegularFileReason(const std::string& path);

// std::fopen for a regular file ("rb", "r+b" or "w+b"): opening never blocks and anything
// but a regular file is refused with InOutError naming the file ("w+b" creates a missing
// file and truncates an existing regular one).
std::FILE* OpenRegularFileStream(const std::string& path, const char* mode);

// A regular file opened for reading (O_NONBLOCK while opening, so nothing waits in open; the
// type is checked on the opened descriptor, so a swap after a check cannot slip through).
class TReadableFile {
  public:
    explicit TReadableFile(const std::string& path);
    ~TReadableFile();
    TReadableFile(const TReadableFile&) = delete;
    TReadableFile& operator=(const TReadableFile&) = delete;

    int Fd() const { return FFd; }
    uint64_t Size() const { return FSize; }
    const std::string& Path() const { return FPath; }
    // Reads up to n bytes at the current position; 0 at the end. Raises InOutError naming the
    // file on a read error.
    size_t Read(void* buf, size_t n);

  private:
    std::string FPath;
    int FFd = -1;
    uint64_t FSize = 0;
};

}  // namespace rp
