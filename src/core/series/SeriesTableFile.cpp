/*
 * Keeps a results table on disk as it grows: the constructor saves the starting text atomically
 * and reopens the file for appending, Append adds lines and Close syncs. FFd is -1 once the file
 * is closed.
 */
#include "core/series/SeriesTableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/common/AtomicSave.h"
#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

TSeriesTableFile::TSeriesTableFile(const std::string& path, const std::string& start)
    : FPath(path) {
    SaveFileAtomically(path, start);
    FFd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (FFd < 0) Fail(errno);
    struct stat st {};
    // A constructor that throws gets no destructor call, so the descriptor is closed by hand here.
    if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = errno;
        ::close(FFd);
        FFd = -1;
        Fail(e ? e : EINVAL);
    }
}

TSeriesTableFile::~TSeriesTableFile() {
    if (FFd >= 0) ::close(FFd);
}

void TSeriesTableFile::Append(const std::string& line) {
    if (FFd < 0) Fail(EBADF);
    // One write of the whole line; the loop only goes on where a signal cut it short.
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(FFd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as a full disk; otherwise the loop could spin forever.
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
}

void TSeriesTableFile::Close() {
    if (FFd < 0) return;
    // The descriptor is closed even when the sync fails, and the sync's error is reported first.
    const int synced = ::fsync(FFd) == 0 ? 0 : errno;
    const int closed = ::close(FFd) == 0 ? 0 : errno;
    FFd = -1;
    if (synced || closed) Fail(synced ? synced : closed);
}

void TSeriesTableFile::Fail(int error) const {
    throw InOutError(Tr("Не удалось записать файл \"%1\": %2", FPath, std::strerror(error)));
}

}  // namespace rp
