/*
 * Opens files through one route that accepts regular files only and reports failures as InOutError
 * naming the path. OpenRegularFd serves both the stdio stream and TReadableFile: it opens without
 * waiting, checks the type on the descriptor and then restores blocking mode. The checks that take
 * only a path share its wording but hold no descriptor, so they describe the file just at that
 * moment.
 */
#include "core/common/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

namespace {

[[noreturn]] void FailOpen(const std::string& path, const std::string& why) {
    throw InOutError(Tr("Не удалось открыть файл \"%1\": %2", path, why));
}

// An empty result means a regular file; callers test for that.
std::string TypeReason(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return Tr("это папка");
    if (S_ISFIFO(mode)) return Tr("это именованный канал, а не обычный файл");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Tr("это устройство, а не обычный файл");
    if (S_ISSOCK(mode)) return Tr("это сокет, а не обычный файл");
    return Tr("это не обычный файл");
}

std::string ErrnoReason(int e) {
    if (e == ENOENT || e == ENOTDIR) return Tr("файл не найден");
    if (e == EISDIR) return Tr("это папка");  // opened for writing (a data window's file)
    if (e == EACCES) return Tr("нет доступа");
    return std::strerror(e);
}

}  // namespace

std::string NotRegularFileReason(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ErrnoReason(errno);
    return TypeReason(st.st_mode);
}

void RequireRegularFile(const std::string& path) {
    std::string why = NotRegularFileReason(path);
    if (!why.empty()) FailOpen(path, why);
}

namespace {

// open(2) with O_NONBLOCK, then the type check on the descriptor; the descriptor is left
// blocking again. Raises InOutError naming the file.
int OpenRegularFd(const std::string& path, int flags) {
    // Without O_NONBLOCK, opening a FIFO could wait for its other end. O_NOCTTY keeps a terminal
    // from becoming the controlling one. The mode 0666, narrowed by the umask, matters only with
    // O_CREAT.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) FailOpen(path, ErrnoReason(errno));
    struct stat st {};
    std::string why =
        ::fstat(fd, &st) != 0 ? std::string(std::strerror(errno)) : TypeReason(st.st_mode);
    // FailOpen throws, so the descriptor is closed first.
    if (!why.empty()) {
        ::close(fd);
        FailOpen(path, why);
    }
    // F_SETFL replaces the status flags, so they are read first and one bit is cleared.
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::FILE* OpenRegularFileStream(const std::string& path, const char* mode) {
    const std::string m(mode);
    int flags = m == "rb" ? O_RDONLY : m == "r+b" ? O_RDWR : O_RDWR | O_CREAT;
    int fd = OpenRegularFd(path, flags);
    // Truncation waits until the file is known to be a regular one.
    if (m == "w+b" && ::ftruncate(fd, 0) != 0) {
        // Saved because close may overwrite errno.
        int e = errno;
        ::close(fd);
        FailOpen(path, std::strerror(e));
    }
    // fdopen does not truncate, even for "w+b", hence the ftruncate above. On success the stream
    // owns the descriptor and fclose closes it.
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        int e = errno;
        ::close(fd);
        FailOpen(path, std::strerror(e));
    }
    return f;
}

TReadableFile::TReadableFile(const std::string& path) : FPath(path) {
    FFd = OpenRegularFd(path, O_RDONLY);
    struct stat st {};
    // The size is taken once at opening and does not follow later growth. It stays 0 if fstat
    // fails, so the end of data is told by Read returning 0.
    if (::fstat(FFd, &st) == 0 && st.st_size > 0) FSize = static_cast<uint64_t>(st.st_size);
}

TReadableFile::~TReadableFile() {
    if (FFd >= 0) ::close(FFd);
}

size_t TReadableFile::Read(void* buf, size_t n) {
    while (true) {
        // May return fewer than n bytes before the end, so callers loop until 0. A call
        // interrupted by a signal before any data arrived is repeated.
        ssize_t got = ::read(FFd, buf, n);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno == EINTR) continue;
        throw InOutError(Tr("Не удалось прочитать файл \"%1\": %2", FPath, std::strerror(errno)));
    }
}

}  // namespace rp
