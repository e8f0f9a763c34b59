#include "core/common/AtomicSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <streambuf>
#include <vector>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

namespace {

std::atomic<bool> gUnnamedTemporaries{true};

const char* const kTempMark = ".rptmp-";
constexpr size_t kRandomChars = 12;

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
    throw InOutError(Tr("Не удалось записать файл \"%1\": %2", path, why));
}

std::string ErrnoText(int e) {
    if (e == ENOSPC || e == EDQUOT) return Tr("нет места на диске");
    if (e == EROFS) return Tr("диск доступен только для чтения");
    if (e == EACCES || e == EPERM) return Tr("нет прав на запись в папку");
    if (e == ENOENT || e == ENOTDIR) return Tr("папка не найдена");  // the file's folder
    if (e == EISDIR) return Tr("это папка");
    return e ? std::string(std::strerror(e)) : Tr("ошибка ввода-вывода");
}

// A file descriptor closed when it goes.
class TFd {
  public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    void Reset(int fd = -1) {
        if (FFd >= 0) ::close(FFd);
        FFd = fd;
    }

  private:
    int FFd;
};

// ---- the target ----------------------------------------------------------------------------

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a save writes to, once the symbolic links on the way are followed.
struct TTarget {
    std::string Path;  // the file the save replaces or creates
    bool Exists = false;
    struct stat St {};
};

std::string KindOfNonRegular(mode_t m) {
    if (S_ISDIR(m)) return Tr("это папка");
    if (S_ISCHR(m) || S_ISBLK(m)) return Tr("это устройство, а не обычный файл");
    if (S_ISFIFO(m)) return Tr("это канал (FIFO), а не обычный файл");
    if (S_ISSOCK(m)) return Tr("это сокет, а не обычный файл");
    return Tr("это не обычный файл");
}

// The kernel's protected-links rule: in a sticky world-writable folder a link is followed only
// when its owner is the follower or the folder's owner.
bool LinkRefusedInSharedFolder(const std::string& link, const struct stat& linkSt) {
    struct stat dir {};
    if (::stat(ParentOf(link).c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return shared && linkSt.st_uid != ::geteuid() && linkSt.st_uid != dir.st_uid;
}

// The kernel's protected-regular rule for a file replaced in a sticky world-writable folder
// (/tmp): a file that another user planted there, owned by neither the saver nor the folder's
// owner, is not written over. Keeping its owner would let the planter rewrite the saver's
// result (root's among them), so the save refuses and names a way on.
bool PlantedInSharedFolder(const std::string& path, const struct stat& st) {
    struct stat dir {};
    if (::stat(ParentOf(path).c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return shared && st.st_uid != ::geteuid() && st.st_uid != dir.st_uid;
}

// A file the saver may not write: no write bit at all (which holds even for root), or no
// write permission for this user.
bool ReadOnlyFile(const std::string& path, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

TTarget ResolveTarget(const std::string& named, bool followLinks) {
    TTarget t;
    t.Path = named;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(t.Path.c_str(), &st) != 0) {
            if (errno == ENOENT) return t;  // a new file
            Fail(named, ErrnoText(errno));
        }
        if (!followLinks) Fail(named, Tr("файл с таким именем уже есть"));
        if (S_ISLNK(st.st_mode)) {
            if (LinkRefusedInSharedFolder(t.Path, st))
                Fail(named, Tr("символическая ссылка в общей папке принадлежит другому "
                               "пользователю и не может быть открыта"));
            std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 2);
            const ssize_t n = ::readlink(t.Path.c_str(), buf.data(), buf.size() - 1);
            if (n < 0) Fail(named, ErrnoText(errno));
            const std::string to(buf.data(), size_t(n));
            t.Path = !to.empty() && to[0] == '/' ? to : ParentOf(t.Path) + "/" + to;
            continue;
        }
        if (!S_ISREG(st.st_mode)) Fail(named, KindOfNonRegular(st.st_mode));
        if (PlantedInSharedFolder(t.Path, st))
            Fail(named, Tr("в общей папке файл с таким именем принадлежит другому пользователю; "
                           "он не заменён, иначе тот мог бы переписать результат. Сохраните под "
                           "другим именем или в свою папку"));
        if (ReadOnlyFile(t.Path, st)) Fail(named, Tr("файл доступен только для чтения"));
        t.Exists = true;
        t.St = st;
        return t;
    }
    Fail(named, std::strerror(ELOOP));
}

// ---- temporaries -----------------------------------------------------------------------

std::string RandomPart() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string s;
    for (size_t i = 0; i < kRandomChars; ++i) s += alphabet[rng() % (sizeof alphabet - 1)];
    return s;
}

std::string TemporaryName(const std::string& targetName) {
    // Long target names are cut so the temporary name stays within NAME_MAX.
    return "." + targetName.substr(0, 200) + kTempMark + RandomPart();
}

// Removes the temporaries of saves that were killed: entries of our form, owned by this user,
// that no live save holds a lock on.
void RemoveAbandonedTemporaries(int dirFd) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* d = ::fdopendir(listFd);
    if (!d) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (IsSaveTemporaryName(e->d_name)) names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) {
        TFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save in progress
        struct stat now {};
        if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_ino == st.st_ino && now.st_dev == st.st_dev)
            ::unlinkat(dirFd, name.c_str(), 0);
    }
}

// The temporary file of one save. Unnamed (O_TMPFILE) until it is linked into the folder;
// otherwise a hidden name with a random part, created exclusively and locked.
class TTemporary {
  public:
    TTemporary(int dirFd, const std::string& targetName, const std::string& shownPath, mode_t mode)
        : FDirFd(dirFd), FTarget(targetName), FShown(shownPath) {
        // An unnamed file is linked in through /proc (the direct form needs a privilege).
        if (gUnnamedTemporaries.load() && ::access("/proc/self/fd", X_OK) == 0) {
            FFd.Reset(::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
            if (FFd.Get() >= 0) {
                ::flock(FFd.Get(), LOCK_EX);
                return;
            }
        }
        CreateNamed(mode);
    }
    ~TTemporary() {
        if (!FName.empty()) ::unlinkat(FDirFd, FName.c_str(), 0);
    }
    TTemporary(const TTemporary&) = delete;
    TTemporary& operator=(const TTemporary&) = delete;

    int Fd() const { return FFd.Get(); }

    // Gives the file the target's name. `replace`: an existing file of that name is replaced
    // in one step; otherwise any entry of that name makes it fail.
    void MoveToTarget(bool replace) {
        if (FName.empty()) {
            // Unnamed: a new file takes its name at once (a link never replaces anything);
            // an existing one is replaced through a temporary name.
            if (LinkUnnamedAs(FTarget)) return;
            if (errno != EEXIST) Fail(FShown, ErrnoText(errno));
            if (!replace) Fail(FShown, Tr("файл с таким именем уже есть"));
            for (int attempt = 0; attempt < 100 && FName.empty(); ++attempt) {
                const std::string name = TemporaryName(FTarget);
                if (LinkUnnamedAs(name))
                    FName = name;
                else if (errno != EEXIST)
                    Fail(FShown, ErrnoText(errno));
            }
            if (FName.empty()) Fail(FShown, Tr("не удалось создать временный файл"));
        }
        const bool moved = replace ? ::renameat(FDirFd, FName.c_str(), FDirFd, FTarget.c_str()) == 0
                                   : RenameNoReplace();
        if (!moved)
            Fail(FShown, errno == EEXIST ? Tr("файл с таким именем уже есть") : ErrnoText(errno));
        FName.clear();
    }

  private:
    void CreateNamed(mode_t mode) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName(FTarget);
            const int fd = ::openat(FDirFd, name.c_str(),
                                    O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                Fail(FShown, ErrnoText(errno));
            }
            FFd.Reset(fd);
            ::flock(fd, LOCK_EX);
            // A cleaner of another save may have taken the name before the lock: start over.
            struct stat mine {
            }, named{};
            if (::fstat(fd, &mine) == 0 &&
                ::fstatat(FDirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
                FName = name;
                return;
            }
            FFd.Reset();
        }
        Fail(FShown, Tr("не удалось создать временный файл"));
    }

    // Links the unnamed file into the folder; false with errno set when that fails.
    bool LinkUnnamedAs(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(FFd.Get());
        return ::linkat(AT_FDCWD, self.c_str(), FDirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }

    bool RenameNoReplace() {
        if (::renameat2(FDirFd, FName.c_str(), FDirFd, FTarget.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without that rename: a hard link cannot replace anything either.
        if (::linkat(FDirFd, FName.c_str(), FDirFd, FTarget.c_str(), 0) != 0) return false;
        ::unlinkat(FDirFd, FName.c_str(), 0);
        return true;
    }

    int FDirFd;
    std::string FTarget, FShown;
    TFd FFd;
    std::string FName;  // the temporary's name in the folder; empty while unnamed or moved
};

// ---- writing -----------------------------------------------------------------------------

// A stream buffer writing to a file descriptor; remembers the first error. Small writes are
// gathered in its buffer; a write of at least its size goes to the file at once, from where
// it is (a writer that formats its text in large pieces has it copied only by the kernel).
// Every kWriteBehind bytes the disk is set to work on what was written, so that it takes the
// file while the rest is made and the fsync before the rename waits for the last part alone
// (convert of 10^6 text points 5 ms sooner).
class TFdWriter : public std::streambuf {
  public:
    static constexpr size_t kBuffer = 64 * 1024;
    static constexpr off_t kWriteBehind = off_t{1} << 20;

    explicit TFdWriter(int fd) : FFd(fd), FBuf(kBuffer) {
        setp(FBuf.data(), FBuf.data() + FBuf.size());
    }
    int Error() const { return FError; }
    bool Drain() {
        const size_t n = size_t(pptr() - pbase());
        setp(FBuf.data(), FBuf.data() + FBuf.size());
        return WriteOut(FBuf.data(), n);
    }

  protected:
    int_type overflow(int_type ch) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize count) override {
        const size_t n = size_t(count);
        if (n <= size_t(epptr() - pptr())) {
            std::memcpy(pptr(), s, n);
            pbump(int(n));
            return count;
        }
        if (!Drain()) return 0;
        if (n < FBuf.size()) {
            std::memcpy(pptr(), s, n);
            pbump(int(n));
            return count;
        }
        return WriteOut(s, n) ? count : 0;
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    bool WriteOut(const char* p, size_t left) {
        while (left > 0 && FError == 0) {
            const ssize_t n = ::write(FFd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                FError = errno;
                break;
            }
            p += n;
            left -= size_t(n);
            FWritten += n;
        }
#if defined(__linux__)
        // Only a start (no waiting flag): the fsync still makes the file safe, and a failed
        // writeback stays for it to report.
        if (FWritten - FBehind >= kWriteBehind) {
            ::sync_file_range(FFd, FBehind, FWritten - FBehind, SYNC_FILE_RANGE_WRITE);
            FBehind = FWritten;
        }
#endif
        return FError == 0;
    }

    int FFd;
    std::vector<char> FBuf;
    int FError = 0;
    off_t FWritten = 0, FBehind = 0;  // bytes written; of them, bytes the disk was set to
};

// The old file's owner, group and mode on the new one (the owner and group only where this
// user may set them; the set-id bits only when both were kept).
void KeepOwnerAndMode(int fd, const struct stat& old) {
    bool kept = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
    if (!kept) kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!kept && old.st_uid == ::geteuid()) ::fchown(fd, uid_t(-1), old.st_gid);
    mode_t mode = old.st_mode & 07777;
    if (!kept) mode &= ~mode_t(S_ISUID | S_ISGID);
    ::fchmod(fd, mode);
}

void Save(const std::string& named, const std::function<void(std::ostream&)>& write, bool replace) {
    const TTarget target = ResolveTarget(named, replace);
    const std::string folder = ParentOf(target.Path);
    TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) Fail(named, ErrnoText(errno));
    RemoveAbandonedTemporaries(dir.Get());

    // A new file gets the usual mode less the umask; a replaced one gets the old mode below.
    TTemporary tmp(dir.Get(), NameOf(target.Path), named, target.Exists ? 0600 : 0666);
    {
        TFdWriter buf(tmp.Fd());
        std::ostream out(&buf);
        write(out);
        out.flush();
        if (!out || !buf.Drain()) Fail(named, ErrnoText(buf.Error()));
    }
    if (target.Exists) KeepOwnerAndMode(tmp.Fd(), target.St);
    if (::fsync(tmp.Fd()) != 0) Fail(named, ErrnoText(errno));
    if (target.Exists) {
        // The target must still be what was checked (a regular file, or gone).
        struct stat now {};
        if (::fstatat(dir.Get(), NameOf(target.Path).c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(now.st_mode) && !S_ISLNK(now.st_mode))
            Fail(named, KindOfNonRegular(now.st_mode));
    }
    tmp.MoveToTarget(replace);
    // The new name on disk too; a file system that cannot flush a folder has nothing to do.
    ::fsync(dir.Get());
}

}  // namespace

void SaveFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    Save(path, write, true);
}

void SaveFileAtomically(const std::string& path, const std::string& bytes) {
    Save(
        path, [&](std::ostream& out) { out.write(bytes.data(), std::streamsize(bytes.size())); },
        true);
}

void SaveNewFile(const std::string& path, const std::string& bytes) {
    Save(
        path, [&](std::ostream& out) { out.write(bytes.data(), std::streamsize(bytes.size())); },
        false);
}

bool IsSaveTemporaryName(const std::string& name) {
    const size_t mark = name.rfind(kTempMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 1) return false;
    const size_t rest = mark + std::strlen(kTempMark);
    if (name.size() - rest != kRandomChars) return false;
    for (size_t i = rest; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool UseUnnamedTemporaries(bool use) {
    return gUnnamedTemporaries.exchange(use);
}

}  // namespace rp
