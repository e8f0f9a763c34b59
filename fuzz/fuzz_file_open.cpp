// The way files are opened: whatever stands at a name (a regular file of any size, a folder, a
// FIFO, a socket, a device, symbolic links to each, a dangling link, a loop of links), every
// reader's opening of it (the regular-file checks, the readable file, whole-file reading with
// its size limit, the format table's loader, the record set and the data window's dataset)
// and a save onto it. Nothing may block (a FIFO opened for reading would hang the run), a
// refusal names the file, and a refused save leaves the entry as it was.
//
// Input: one byte choosing the entry, one byte choosing the extension, five bytes of a size
// (sparse regular files), then the file's bytes.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/common/AtomicSave.h"
#include "core/common/FileUtil.h"
#include "core/common/ReadableFile.h"
#include "core/files/UKV_DDataSet.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/formats/ProfileFormats.h"

using namespace rp;
namespace fs = std::filesystem;

namespace {

enum TEntry {
    eFile,
    eSparseFile,
    eFolder,
    eFifo,
    eSocket,
    eDevice,
    eLinkToFile,
    eLinkToFolder,
    eLinkToFifo,
    eDanglingLink,
    eLinkLoop,
    eEntries
};

// The extensions of every readable format, and one no reader takes.
std::vector<std::string> Extensions() {
    std::vector<std::string> out;
    for (const TProfileFormat& f : ProfileFormats())
        if (f.HasReader() && (out.empty() || out.back() != f.Extension)) out.push_back(f.Extension);
    out.push_back(".unknown");
    return out;
}

void MakeFile(const std::string& path, std::string_view bytes) {
    rpfuzz::WriteBytes(path, bytes);
}

// Puts the entry at `path` (the folder around it is fresh); false when it cannot be made here
// (a device needs root).
bool MakeEntry(int kind, const std::string& path, const std::string& dir, uint64_t size,
               std::string_view bytes) {
    std::error_code ec;
    switch (kind) {
        case eFile:
            MakeFile(path, bytes);
            return true;
        case eSparseFile:
            MakeFile(path, bytes);
            return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
        case eFolder:
            return fs::create_directory(path, ec);
        case eFifo:
            return ::mkfifo(path.c_str(), 0644) == 0;
        case eSocket: {
            sockaddr_un a{};
            if (path.size() >= sizeof a.sun_path) return false;
            a.sun_family = AF_UNIX;
            std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            if (s >= 0) ::close(s);
            return ok;
        }
        case eDevice:
            return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // the null device
        case eLinkToFile:
            MakeFile(dir + "/target", bytes);
            return ::symlink("target", path.c_str()) == 0;
        case eLinkToFolder:
            fs::create_directory(dir + "/target", ec);
            return ::symlink("target", path.c_str()) == 0;
        case eLinkToFifo:
            return ::mkfifo((dir + "/target").c_str(), 0644) == 0 &&
                   ::symlink("target", path.c_str()) == 0;
        case eDanglingLink:
            return ::symlink("nowhere", path.c_str()) == 0;
        default:
            return ::symlink(path.c_str(), path.c_str()) == 0;  // a loop of one link
    }
}

// What stands at a name, to see that a refused save left it alone.
std::string Fingerprint(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "none";
    return std::to_string(st.st_mode) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_ino);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> exts = Extensions();
    rpfuzz::Bytes in(data, size);
    const int kind = in.Byte() % eEntries;
    const std::string ext = exts[in.Byte() % exts.size()];
    uint64_t sparse = 0;
    for (int i = 0; i < 5; ++i) sparse = sparse << 8 | in.Byte();  // up to 1 TiB, no disk used
    const std::string bytes(in.Rest());

    const std::string dir = rpfuzz::ScratchFile("open");
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string path = dir + "/entry" + ext;
    if (!MakeEntry(kind, path, dir, sparse, bytes)) return 0;

    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const uint64_t fileSize = regular ? static_cast<uint64_t>(st.st_size) : 0;

    // The regular-file checks agree with each other and with the entry.
    const std::string reason = NotRegularFileReason(path);
    rpfuzz::Require(reason.empty() == regular, "the reason is empty for regular files only");
    rpfuzz::Require(rpfuzz::Reported([&] { RequireRegularFile(path); }) == regular,
                    "regular files pass the check, nothing else does");
    try {
        TReadableFile f(path);
        rpfuzz::Require(regular && f.Size() == fileSize, "only regular files open, at their size");
        char buf[4096];
        (void)f.Read(buf, sizeof buf);
    } catch (const Error& e) {
        rpfuzz::Require(std::string(e.what()).find(path) != std::string::npos,
                        "a refusal names the file");
    }

    // Whole-file reading within a size limit: the bytes, or a refusal for a larger file.
    constexpr size_t kLimit = 1 << 20;
    std::string whole;
    if (rpfuzz::Reported([&] { whole = ReadWholeFile(path, kLimit); }))
        rpfuzz::Require(regular && whole.size() == fileSize && fileSize <= kLimit,
                        "whole-file reading gives the file within its limit");

    // The readers of the program: the format table's loader, the record set, the dataset.
    // A large sparse file is only opened by them: reading a gigabyte of zeros is no finding.
    // The files the fuzzer writes (up to its max_len, an XML nested 30 000 deep among them)
    // are read.
    if (!regular || fileSize <= (256u << 10)) {
        TKV_GetXYBuffer a;
        a.AddXY(1, 2);
        if (!rpfuzz::Reported([&] { LoadByExtension(a, path); }))
            rpfuzz::Require(a.Count() == 1 && a.GetX(0) == 1, "a failed load keeps the array");
        TKV_DRecordSet rs;
        rs.Open(path, 0, true);
        if (rs.Opened()) rpfuzz::Reported([&] { (void)rs.RecordCount(); });
        TKV_DDataSet ds;
        ds.FileName = path;
        rpfuzz::Reported([&] {
            ds.Open();
            ds.Close();
        });
    }

    // A save onto the entry: a regular file (or a new one) is replaced, anything else is
    // refused and left as it was.
    const std::string before = Fingerprint(path);
    const bool saved = rpfuzz::Reported([&] { SaveFileAtomically(path, std::string("saved")); });
    if (saved)
        rpfuzz::Require(ReadWholeFile(path) == "saved", "a save writes its bytes");
    else
        rpfuzz::Require(Fingerprint(path) == before, "a refused save leaves the entry alone");
    rpfuzz::Require(saved || kind != eFile, "a regular file can be saved over");
    return 0;
}
