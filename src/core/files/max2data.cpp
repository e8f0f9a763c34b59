/*
 * Reads and writes binary profile files made of a packed header followed by fixed-size records.
 * TFileOfData holds one header list and one record list of named units; the kind classes fill
 * these lists with their layout and convert the stored integers to degrees, seconds and
 * intensities. Setters mark the header or record as changed, and Flush writes what is marked
 * before the object moves to another record or file. Bytes pass through a TRandomFile, either a
 * disk file with one cached block or a memory image. Saving builds the whole image in memory
 * before the target file is touched.
 */
#include "core/files/max2data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/ReadableFile.h"

namespace fs = std::filesystem;

namespace rp {

namespace {

// Size and alignment of the one block TDiskFile caches; block starts are multiples of it.
constexpr size_t kBlockSize = 64 * 1024;

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

[[noreturn]] void FailOpen(const std::string& path, const std::string& why) {
    throw InOutError(Tr("Не удалось открыть файл %1: %2", Quoted(path), why));
}
[[noreturn]] void FailRead(const std::string& path, const std::string& why) {
    throw InOutError(Tr("Не удалось прочитать файл %1: %2", Quoted(path), why));
}
[[noreturn]] void FailWrite(const std::string& path, const std::string& why) {
    throw InOutError(Tr("Не удалось записать файл %1: %2", Quoted(path), why));
}

// Callers set errno to 0 before a stdio call, so a failure that leaves it at 0 gets the general
// text instead of a message about "success".
std::string ErrnoText(int e) {
    return e ? std::string(std::strerror(e)) : Tr("ошибка ввода-вывода");
}

// A file created (or emptied) for writing in place: never through a symbolic link (a planted
// link would make it write elsewhere) and only a regular file.
std::FILE* CreateForWriting(const std::string& path) {
    // O_NOFOLLOW makes a link as the last path component fail with ELOOP, and O_NONBLOCK keeps the
    // open from waiting on a FIFO.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ELOOP) FailOpen(path, Tr("это символическая ссылка"));
        FailOpen(path, ErrnoText(errno));
    }
    struct stat st {};
    // Checked on the open descriptor, not on the path, so the answer is about the very file that
    // will be written even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        FailOpen(path, "это не обычный файл");
    }
    // fdopen does not truncate in "w" mode; O_TRUNC above has already emptied the file. On success
    // the stream owns the descriptor, on failure it still has to be closed here.
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) {
        // Saved first because close may change errno.
        const int e = errno;
        ::close(fd);
        FailOpen(path, ErrnoText(e));
    }
    return f;
}

// Used when writing units that give their value only as text: the number must fit 32 bits before
// it is cut into bytes.
long long ParseInt32(const std::string& text) {
    long long v = ParseInteger(text);
    if (v < INT32_MIN || v > INT32_MAX)
        throw ConvertError("'" + text + "' is not a valid integer value");
    return v;
}

}  // namespace

// ---- byte files ----

size_t TMemoryFile::ReadAt(uint64_t offset, void* buf, size_t n) {
    // The whole buffer is zeroed first, so bytes past the end read as zeros while the result
    // counts only the bytes that exist.
    std::memset(buf, 0, n);
    if (offset >= FBytes.size()) return 0;
    size_t got = std::min(n, static_cast<size_t>(FBytes.size() - offset));
    std::memcpy(buf, FBytes.data() + offset, got);
    return got;
}

void TMemoryFile::WriteAt(uint64_t offset, const void* buf, size_t n) {
    if (n == 0) return;
    // A write past the end grows the image and fills the gap with zeros: 4 bytes written at offset
    // 32 of an empty image make it 36 bytes long.
    if (offset + n > FBytes.size()) FBytes.resize(static_cast<size_t>(offset + n), '\0');
    std::memcpy(&FBytes[static_cast<size_t>(offset)], buf, n);
}

TDiskFile::TDiskFile(const std::string& path, TOpenMode mode) : TRandomFile(path) {
    const char* how = mode == TOpenMode::ReadWrite  ? "r+b"
                      : mode == TOpenMode::ReadOnly ? "rb"
                                                    : "w+b";
    // Creating goes through the safe creation above; reading only takes regular files, and
    // opening never waits (a FIFO or a device is refused at once).
    FFile = mode == TOpenMode::Create ? CreateForWriting(path) : OpenRegularFileStream(path, how);
    // Unbuffered: every write reaches the system at once, so its failure is seen at once.
    std::setvbuf(FFile, nullptr, _IONBF, 0);
    FReadOnly = mode == TOpenMode::ReadOnly;
    // The destructor does not run when a constructor throws, so the stream has to be closed here
    // before the error is raised.
    if (std::fseek(FFile, 0, SEEK_END) != 0) {
        int e = errno;
        std::fclose(FFile);
        FFile = nullptr;
        FailOpen(path, ErrnoText(e));
    }
    long size = std::ftell(FFile);
    FSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    FCache.resize(kBlockSize);
}

TDiskFile::~TDiskFile() {
    if (FFile) std::fclose(FFile);
}

// Fills the cache with the block at start, which must be a multiple of kBlockSize and below FSize;
// otherwise the unsigned FSize - start would wrap. ReadAt ensures both.
void TDiskFile::LoadBlock(uint64_t start) {
    // Invalid until the block is complete, so an error halfway does not leave mixed bytes that a
    // later read would take for the old block.
    FCacheValid = false;
    if (!FFile) FailRead(FName, Tr("файл закрыт"));
    size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockSize, FSize - start));
    errno = 0;
    if (std::fseek(FFile, static_cast<long>(start), SEEK_SET) != 0)
        FailRead(FName, ErrnoText(errno));
    size_t got = std::fread(FCache.data(), 1, want, FFile);
    if (got < want) {
        if (std::ferror(FFile)) {
            int e = errno;
            std::clearerr(FFile);
            FailRead(FName, ErrnoText(e));
        }
        // The file became shorter behind our back: what is missing reads as zeros.
        std::clearerr(FFile);
        std::memset(FCache.data() + got, 0, want - got);
    }
    FCacheStart = start;
    FCacheValid = true;
}

// Zeroes the output, then copies block by block, loading a block when the cached one does not
// match. Returns the bytes that lie inside the known file size; the rest stay zero.
size_t TDiskFile::ReadAt(uint64_t offset, void* buf, size_t n) {
    unsigned char* out = static_cast<unsigned char*>(buf);
    std::memset(out, 0, n);
    if (offset >= FSize) return 0;
    size_t total = static_cast<size_t>(std::min<uint64_t>(n, FSize - offset));
    size_t done = 0;
    while (done < total) {
        uint64_t pos = offset + done;
        // Rounded down to a block boundary. Reading 10 bytes at 65530 of a longer file takes 6
        // bytes from the block at 0, then 4 from the block at 65536.
        uint64_t start = pos - pos % kBlockSize;
        if (!FCacheValid || FCacheStart != start) LoadBlock(start);
        size_t inBlock = static_cast<size_t>(pos - start);
        size_t avail = static_cast<size_t>(std::min<uint64_t>(kBlockSize, FSize - start)) - inBlock;
        size_t take = std::min(avail, total - done);
        std::memcpy(out + done, FCache.data() + inBlock, take);
        done += take;
    }
    return total;
}

void TDiskFile::WriteAt(uint64_t offset, const void* buf, size_t n) {
    if (n == 0) return;
    if (!FFile) FailWrite(FName, Tr("файл закрыт"));
    if (FReadOnly) FailWrite(FName, Tr("файл открыт только для чтения"));
    errno = 0;
    if (std::fseek(FFile, static_cast<long>(offset), SEEK_SET) != 0)
        FailWrite(FName, ErrnoText(errno));
    size_t put = std::fwrite(buf, 1, n, FFile);
    if (put != n) {
        int e = errno;
        std::clearerr(FFile);
        FailWrite(FName, e == ENOSPC ? "нет места на диске" : ErrnoText(e));
    }
    // Has to come before the cache update, which clips to the new size. With 100 bytes in the file
    // and 20 written at 90, the size becomes 110 and all 20 bytes reach the cached block; with the
    // old size only 10 would.
    FSize = std::max<uint64_t>(FSize, offset + n);
    // Keep the cached block equal to the file: the block covers [start, start + kBlockSize)
    // clipped to the file size, which may just have grown (a gap reads as zeros).
    if (FCacheValid) {
        uint64_t blockEnd = std::min<uint64_t>(FCacheStart + kBlockSize, FSize);
        uint64_t lo = std::max<uint64_t>(offset, FCacheStart);
        uint64_t hi = std::min<uint64_t>(offset + n, blockEnd);
        // An empty overlap means the write lies outside the cached block, which then stays valid
        // as it is.
        if (lo < hi)
            std::memcpy(FCache.data() + (lo - FCacheStart),
                        static_cast<const unsigned char*>(buf) + (lo - offset),
                        static_cast<size_t>(hi - lo));
    }
}

// Forgets the cached block and measures the file again, so that changes made through another
// handle become visible. If the size cannot be found, the previous one is kept.
void TDiskFile::DropCache() {
    FCacheValid = false;
    if (FFile && std::fseek(FFile, 0, SEEK_END) == 0) {
        long size = std::ftell(FFile);
        if (size >= 0) FSize = static_cast<uint64_t>(size);
    }
}

// Unlike the destructor, this reports a failed close. FFile is cleared first because the stream is
// gone after fclose even when it fails, and a second fclose on it would be undefined.
void TDiskFile::Close() {
    if (!FFile) return;
    std::FILE* f = FFile;
    FFile = nullptr;
    FCacheValid = false;
    errno = 0;
    if (std::fclose(f) != 0)
        throw InOutError(Tr("Не удалось закрыть файл %1: %2", Quoted(FName), ErrnoText(errno)));
}

std::string RoundToText(double x) {
    // The limit lies just below 2^63 (about 9.223e18), so the rounded value fits a 64-bit integer.
    // NaN needs the isfinite test, since it compares false with the limit.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        throw ConvertError("Invalid floating point operation");
    return std::to_string(RoundToInt64(x));
}

// ---- units ----

TMainUnit::TMainUnit(const std::string& name) : FUnitName(name.substr(0, 16)) {}

// Bytes a unit takes in the file. Units are packed without padding, so these sizes alone fix each
// unit's offset; a type not listed takes no room.
int TMainUnit::UnitSize() const {
    switch (DataType()) {
        case 2:
        case 17:
            return 1;
        case 3:
        case 4:
            return 4;
        case 5:
            return 8;
        case 21:
            return 2;
        default:
            return 0;
    }
}

void TRealUnit::SetAsString(const std::string& text) {
    FValue = ParseNumber(text, '.');
}
std::string TRealUnit::GetAsString() const {
    return FormatGeneral(FValue, '.');
}
bool TRealUnit::IsValid(const std::string& text) const {
    double v;
    return TryParseNumber(text, v, '.');
}

void TIntUnit::SetAsString(const std::string& text) {
    SetInt(ParseInteger(text));
}
// Throws for values outside 32 bits instead of cutting them; the byte and word units rely on this
// check before they mask.
void TIntUnit::SetInt(long long v) {
    if (v < INT32_MIN || v > INT32_MAX)
        throw ConvertError("'" + std::to_string(v) + "' is not a valid integer value");
    FInt = v;
}
bool TIntUnit::IsValid(const std::string& text) const {
    long long v;
    return TryParseInteger(text, v) && v >= INT32_MIN && v <= INT32_MAX;
}
// Values within 32 bits keep just their low byte: 300 becomes 44 and -1 becomes 255.
void TByteUnit::SetInt(long long v) {
    TIntUnit::SetInt(v);
    FInt &= 0xFF;
}
// Same with the low 16 bits: 70000 becomes 4464. A caller that must not lose the high part has to
// check the range beforehand, as the .da1 save does for WMIN and WMAX.
void TWordUnit::SetInt(long long v) {
    TIntUnit::SetInt(v);
    FInt &= 0xFFFF;
}

// ---- unit lists ----

TMainUnit* THHeader::Find(const std::string& name) const {
    for (const auto& u : FUnits)
        if (u->UnitName() == name) return u.get();
    return nullptr;
}

std::string THHeader::GetValue(const std::string& name) const {
    TMainUnit* u = Find(name);
    return u ? u->GetAsString() : std::string();
}

// A name that no unit carries is ignored without an error.
void THHeader::SetValue(const std::string& name, const std::string& text) {
    if (TMainUnit* u = Find(name)) u->SetAsString(text);
}

int THHeader::DataSize() const {
    // A negative FDataSize means the sum is not known yet; it is then worked out once and kept.
    if (FDataSize < 0) {
        int sum = 0;
        for (const auto& u : FUnits) sum += u->UnitSize();
        FDataSize = sum;
    }
    return FDataSize;
}

namespace {

// A byte buffer on the stack for the usual sizes of a list.
struct ListBuffer {
    // Zeroed in full, so bytes that no unit fills are written as zeros. Up to 64 bytes stay in the
    // local array, which data() selects whenever heap is empty.
    explicit ListBuffer(size_t n) : size(n) {
        if (n > sizeof local) heap.resize(n);
        std::memset(data(), 0, n);
    }
    unsigned char* data() { return heap.empty() ? local : heap.data(); }
    unsigned char& operator[](size_t i) { return data()[i]; }
    unsigned char local[64];
    std::vector<unsigned char> heap;
    size_t size;
};

}  // namespace

// Reads the whole list in one call and hands the bytes out in list order. Where the file is too
// short, the missing bytes arrive as zeros, so the units there become 0 instead of keeping old
// values.
void THHeader::ReadFrom(TRandomFile& file, uint64_t offset) {
    ListBuffer bytes(static_cast<size_t>(DataSize()));
    file.ReadAt(offset, bytes.data(), bytes.size);
    size_t pos = 0;
    for (const auto& u : FUnits) {
        int size = u->UnitSize();
        int type = u->DataType();
        // A unit that is not a TRealUnit gets the number as text with 17 significant digits,
        // enough for a double to survive the round trip.
        if (type == utReal && size == 8) {
            double d;
            std::memcpy(&d, &bytes[pos], 8);
            if (auto* ru = dynamic_cast<TRealUnit*>(u.get()))
                ru->SetReal(d);
            else
                u->SetAsString(FormatGeneral(d, '.', 17));
        } else if (type == utInt || type == utByte || type == utWord) {
            // Into a 32-bit integer that was 0 before: 4-byte fields read signed, 1- and
            // 2-byte fields unsigned.
            uint32_t v = 0;
            // Least significant byte first whatever the host's byte order: the bytes 20 4E 00 00
            // (hex) give 4E20, that is 20000.
            for (int k = 0; k < size && k < 4; ++k)
                v |= static_cast<uint32_t>(bytes[pos + k]) << (8 * k);
            if (TIntUnit* iu = u->AsIntUnit())
                iu->SetInt(static_cast<int32_t>(v));
            else
                u->SetAsString(std::to_string(static_cast<int32_t>(v)));
        }
        // Advances for every unit, including types that were not decoded, so the units after them
        // stay at their right offsets.
        pos += static_cast<size_t>(size);
    }
}

// Mirror of ReadFrom: encodes all units into one buffer and writes it with a single call. A value
// that does not convert throws before anything reaches the file.
void THHeader::WriteTo(TRandomFile& file, uint64_t offset) const {
    ListBuffer bytes(static_cast<size_t>(DataSize()));
    size_t pos = 0;
    for (const auto& u : FUnits) {
        int size = u->UnitSize();
        if (u->DataType() == utReal && size == 8) {
            auto* ru = dynamic_cast<TRealUnit*>(u.get());
            double d = ru ? ru->AsReal() : ParseNumber(u->GetAsString(), '.');
            std::memcpy(&bytes[pos], &d, 8);
        } else if (size > 0) {
            TIntUnit* iu = u->AsIntUnit();
            long long value = iu ? iu->AsInteger() : ParseInt32(u->GetAsString());
            // Going through int32 keeps the two's complement pattern of negative numbers: -2 is
            // stored as FE FF FF FF.
            uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(value));
            for (int k = 0; k < size && k < 4; ++k)
                bytes[pos + k] = static_cast<unsigned char>(v >> (8 * k));
        }
        pos += static_cast<size_t>(size);
    }
    file.WriteAt(offset, bytes.data(), bytes.size);
}

// ---- file object ----

TFileOfData::TFileOfData() = default;

TFileOfData::~TFileOfData() {
    try {
        Close();
    } catch (...) {
        // Destruction cannot report; callers that care call Close first.
    }
}

void TFileOfData::Init() {
    FHeader.Clear();
    FRecord.Clear();
    CreateHeader();
}

// Opens an existing file and reads its header, but no record. Pending changes are flushed first,
// while FFile is still the previous file they belong to.
void TFileOfData::OpenFile(const std::string& fileName, TOpenMode mode) {
    Flush();
    // Closed explicitly because replacing the object would run its destructor, which ignores a
    // failed close.
    if (FFile) FFile->Close();
    // Stays false until the header has been read: ReadHeader calls Flush, which then does nothing,
    // so old values do not overwrite the new file's header. A failed open also leaves the object
    // not opened.
    FOpened = false;
    FFileName = fileName;
    // Create is turned into ReadWrite, so this call does not empty a file; CreateFile does that.
    FFile = std::make_unique<TDiskFile>(fileName,
                                        mode == TOpenMode::Create ? TOpenMode::ReadWrite : mode);
    ReadHeader();
    FOpened = true;
}

void TFileOfData::CreateFile(const std::string& fileName) {
    Flush();
    if (FFile) FFile->Close();
    FOpened = false;
    FFileName = fileName;
    FFile = std::make_unique<TDiskFile>(fileName, TOpenMode::Create);
    // Both parts are marked as changed, so the first Flush writes the header and the current
    // record even if no value was set.
    FOpened = FRecordChanged = FHeaderChanged = true;
}

void TFileOfData::CreateImage(const std::string& fileName) {
    Flush();
    if (FFile) FFile->Close();
    FOpened = false;
    FFileName = fileName;
    FFile = std::make_unique<TMemoryFile>(fileName);
    FOpened = FRecordChanged = FHeaderChanged = true;
}

// FinishImage calls this after Close, so a memory file has to keep its bytes when it is closed.
const std::string& TFileOfData::Image() const {
    auto* mem = dynamic_cast<TMemoryFile*>(FFile.get());
    if (!mem) throw Error(Tr("Образ файла в памяти не создан"));
    return mem->Bytes();
}

void TFileOfData::Close() {
    if (FOpened) {
        Flush();
        FOpened = false;
    }
    if (FFile) FFile->Close();
}

void TFileOfData::ReadHeader() {
    Flush();
    if (!FFile) throw InOutError(Tr("Файл не открыт"));
    FHeader.ReadFrom(*FFile, 0);
}

void TFileOfData::WriteHeader() {
    // Cleared before the write, so a header that failed to write is not tried again by the flush
    // in the destructor.
    FHeaderChanged = false;
    if (!FFile) throw InOutError(Tr("Файл не открыт"));
    FHeader.WriteTo(*FFile, 0);
}

// Writes the header before the record. The record goes to FCurrent, so callers must flush before
// they change that index.
void TFileOfData::Flush() {
    if (!FOpened) return;
    if (FHeaderChanged) WriteHeader();
    if (FRecordChanged) SaveRecord(FCurrent);
}

void TFileOfData::ReadRecord(int index) {
    // Must come before FCurrent changes, or pending values would be written to the new index.
    Flush();
    FCurrent = index;
    if (!FFile) throw InOutError(Tr("Файл не открыт"));
    // Records follow the header directly. For .s2d, record 3 starts at 32 + 3 * 16 = 80. The
    // product is taken in 64 bits so that large indices do not overflow int.
    long long offset = FHeader.DataSize() + static_cast<long long>(index) * FRecord.DataSize();
    if (offset < 0) FailRead(FFileName, Tr("неверный номер записи %1", index));
    FRecord.ReadFrom(*FFile, static_cast<uint64_t>(offset));
}

// Writes the current values at the given index and makes it the current one, without flushing
// anything first.
void TFileOfData::SaveRecord(int index) {
    FCurrent = index;
    FRecordChanged = false;
    if (!FFile) throw InOutError(Tr("Файл не открыт"));
    long long offset = FHeader.DataSize() + static_cast<long long>(index) * FRecord.DataSize();
    if (offset < 0) FailWrite(FFileName, Tr("неверный номер записи %1", index));
    FRecord.WriteTo(*FFile, static_cast<uint64_t>(offset));
}

void TFileOfData::GoToRecord(int index) {
    Flush();
    // Any index past the last appends exactly one record: with FLastIndex 4, asking for 10 makes
    // record 5 current. Nothing is marked as changed here, so the new record is written only after
    // a setter or an explicit SaveRecord.
    if (index <= FLastIndex) {
        ReadRecord(index);
    } else {
        // Appending: the new record starts with the values of the previous one.
        ++FLastIndex;
        FCurrent = FLastIndex;
    }
}

void TFileOfData::SetHeaderValue(const std::string& name, const std::string& text) {
    FHeader.SetValue(name, text);
    FHeaderChanged = true;
}

void TFileOfData::SetFieldValue(const std::string& name, const std::string& text) {
    FRecord.SetValue(name, text);
    FRecordChanged = true;
}

namespace {

// The unit's value as a number ("as a number": its decimal text converted to an integer; a
// name no unit carries gives empty text, which does not convert).
long long UnitInt(const THHeader& list, const std::string& name) {
    if (TMainUnit* u = list.Find(name))
        if (TIntUnit* iu = u->AsIntUnit()) return iu->AsInteger();
    return ParseInteger(list.GetValue(name));
}

// Rounds and stores a number. NaN, infinity and values outside 32 bits raise ConvertError, which
// BuildImage turns into a message naming the point.
void PutRounded(THHeader& list, const std::string& name, double x) {
    if (TMainUnit* u = list.Find(name))
        if (TIntUnit* iu = u->AsIntUnit()) {
            if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
                throw ConvertError("Invalid floating point operation");
            iu->SetInt(RoundToInt64(x));
            return;
        }
    list.SetValue(name, RoundToText(x));
}

}  // namespace

long long TFileOfData::HeaderInt(const std::string& name) const {
    return UnitInt(FHeader, name);
}
long long TFileOfData::FieldInt(const std::string& name) const {
    return UnitInt(FRecord, name);
}

void TFileOfData::PutHeaderRounded(const std::string& name, double x) {
    PutRounded(FHeader, name, x);
    FHeaderChanged = true;
}

void TFileOfData::PutFieldRounded(const std::string& name, double x) {
    PutRounded(FRecord, name, x);
    FRecordChanged = true;
}

// ---- kinds ----

namespace {

// Fills a list from a compact description: "CS W, VER W, SIZE W, ANOD B, WMIN I".
void AddUnits(THHeader& list, const char* units) {
    std::string s(units);
    size_t pos = 0;
    while (pos < s.size()) {
        size_t comma = s.find(',', pos);
        std::string item =
            s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? s.size() : comma + 1;
        size_t b = item.find_first_not_of(' ');
        size_t sp = item.find(' ', b);
        std::string name = item.substr(b, sp - b);
        char type = item[item.find_first_not_of(' ', sp)];
        if (type == 'I')
            list.Add(std::make_unique<TIntUnit>(name));
        else if (type == 'W')
            list.Add(std::make_unique<TWordUnit>(name));
        else
            list.Add(std::make_unique<TByteUnit>(name));
    }
}

const char* const kS2DHeader =
    "CS W, VER W, SIZE W, ANOD B, U W, MAXP W, OPT W, CSUM W, WMIN I, WMAX I, IMAX I, KRYST B, "
    "REZERV W, OFFSD W";
const char* const kDAHeader =
    "CS W, VER W, SIZE W, ANOD B, U W, OPT W, CSUM W, WMIN W, WMAX W, IMAX I, TIME W, PSI W, "
    "FI W, REZ1 B, REZERV W, OFFSD W";

}  // namespace

void TFile_S2D::CreateHeader() {
    FHeader.Clear();
    FRecord.Clear();
    AddUnits(FHeader, kS2DHeader);
    AddUnits(FRecord, "WAVE I, INTE I, POR1 W, POR2 W, TIME I");
    InitHeader();
}

void TFile_S2D::InitHeader() {
    FHeader.SetValue("SIZE", "0");
    FHeader.SetValue("CS", "12882");
    FHeader.SetValue("OFFSD", "32");
}

// Raises SIZE when the last index has outgrown it: SIZE 3 with FLastIndex 3 becomes 4. This only
// marks the header as changed; it reaches the file with a later Flush.
void TFile_S2D::SaveRecord(int index) {
    TFileOfData::SaveRecord(index);
    if (RecCount() <= FLastIndex) SetHeaderValue("SIZE", std::to_string(FLastIndex + 1));
}

int TFile_S2D::RecCount() {
    return static_cast<int>(HeaderInt("SIZE"));
}
// Stored in millionths of a degree: 20500000 is 20.5. The DA kinds use thousandths.
double TFile_S2D::GetWave() {
    return static_cast<double>(FieldInt("WAVE")) * 1e-6;
}
void TFile_S2D::PutWave(double x) {
    PutFieldRounded("WAVE", x * 1e6);
}
double TFile_S2D::GetTime() {
    return static_cast<double>(FieldInt("TIME")) * 0.001;
}
void TFile_S2D::PutTime(double x) {
    PutFieldRounded("TIME", x * 1000);
}

// Counts per second: 3000 counts in 1.5 s give 2000. Without a positive time the raw counts are
// returned, which avoids dividing by zero.
double TFile_S2D::GetInt() {
    double t = GetTime();
    double inte = static_cast<double>(FieldInt("INTE"));
    return t > 0 ? inte / t : inte;
}

double TFile_S2D::GetIntNormal() {
    return GetInt();
}
// Stores counts and does not multiply by the time, so GetInt returns the same number only for an
// exposure of 1 s or none.
void TFile_S2D::PutInt(double x) {
    PutFieldRounded("INTE", x);
}

// Scans all records for the position nearest to wave and returns its index, replacing wave and
// intensity with the values found. On a tie the earlier record wins. Nothing closer than 100
// degrees gives -1 and zeros. The scan leaves the last record current.
int TFile_S2D::FindWave(double& wave, double& intensity) {
    double best = 100;
    int result = -1;
    double foundWave = 0, foundInt = 0;
    int n = RecCount();
    for (int i = 0; i < n; ++i) {
        ReadRecord(i);
        double w = GetWave();
        double d = std::fabs(w - wave);
        if (d < best) {
            best = d;
            foundWave = w;
            foundInt = GetInt();
            result = i;
        }
    }
    wave = foundWave;
    intensity = foundInt;
    return result;
}

void TFile_DA1::CreateHeader() {
    FHeader.Clear();
    FRecord.Clear();
    AddUnits(FHeader, kDAHeader);
    AddUnits(FRecord, "INTE I");
    InitHeader();
}

void TFile_DA1::InitHeader() {
    TFile_S2D::InitHeader();
    // 1000 ms, that is 1 s, so counts written without setting a time read back unchanged.
    FHeader.SetValue("TIME", "1000");
}

// The record set's rule, so both readers give a .da1 file the same positions: record i of n
// at WMIN + (WMAX - WMIN) * i / n, in 0.001 degrees.
double TFile_DA1::GetWave() {
    const double wmin = static_cast<double>(HeaderInt("WMIN"));
    const double wmax = static_cast<double>(HeaderInt("WMAX"));
    // At least 1, so an empty file does not divide by zero. With WMIN 10000, WMAX 20000 and 10
    // records, record 3 lies at 13000, that is 13 degrees.
    const int n = std::max(RecCount(), 1);
    return (wmin + (wmax - wmin) * FCurrent / n) * 0.001;
}

// Does nothing: a .da1 record has no position field. FinishImage stores the range in the header
// instead.
void TFile_DA1::PutWave(double /*x*/) {}
double TFile_DA1::GetTime() {
    return static_cast<double>(HeaderInt("TIME")) / 1000.0;
}
// The time sits in the header here, so this changes the exposure of every record at once.
void TFile_DA1::PutTime(double x) {
    PutHeaderRounded("TIME", x * 1000);
}

void TFile_DA2::CreateHeader() {
    FHeader.Clear();
    FRecord.Clear();
    AddUnits(FHeader, kDAHeader);
    AddUnits(FRecord, "WAVE I, INTE I");
    InitHeader();
}

double TFile_DA2::GetWave() {
    return static_cast<double>(FieldInt("WAVE")) * 0.001;
}
void TFile_DA2::PutWave(double x) {
    PutFieldRounded("WAVE", x * 1000);
}

// The second INTE is still read and written with the list, which keeps the record at 16 bytes;
// dropping it would shift every record after the first.
void TFile_DA3::CreateHeader() {
    FHeader.Clear();
    FRecord.Clear();
    AddUnits(FHeader, kDAHeader);
    // The fourth field carries the name INTE a second time, so it is never reached by name.
    AddUnits(FRecord, "WAVE I, INTE I, MULT I, INTE I");
    InitHeader();
}

double TFile_DA3::GetInt() {
    return TFile_S2D::GetInt() * 0.001;
}
// The stored intensity is in thousandths and MULT scales it back: INTE 25000 at 1 s gives 25, and
// with MULT 10 the result is 250.
double TFile_DA3::GetIntNormal() {
    return GetInt() * GetMULT();
}
double TFile_DA3::GetMULT() {
    return static_cast<double>(FieldInt("MULT"));
}
void TFile_DA3::PutMULT(double x) {
    PutFieldRounded("MULT", x);
}

// ---- saves ----

namespace {

// For kinds that keep the position in each record. The unused argument lets BuildImage make the
// same call for .da1, where the overload below is chosen.
template <class TFile>
std::string FinishImage(TFile& f, const TKV_GetXY& /*xy*/) {
    f.Close();
    return f.Image();
}

// The .da1 header gets the range of positions: WMIN is the first position, WMAX the position
// one step past the last (the record set reads record i at WMIN + (WMAX - WMIN) * i / n), both
// in 0.001 degrees.
std::string FinishImage(TFile_DA1& f, const TKV_GetXY& xy) {
    int n = xy.Count();
    if (n > 0) {
        double x0 = xy.GetX(0), xl = xy.GetX(n - 1);
        double wmin = RoundHalfEven(x0 * 1000);
        // Stretches the range by one step: 11 points from 10 to 11 degrees give WMIN 10000 and
        // WMAX 10000 + 1000 * 11 / 10 = 11100, so record 10 reads back as 11. A single point has
        // no step, and n - 1 would be 0. Only the two ends are used, so positions in between come
        // back evenly spaced.
        double wmax = n == 1 ? wmin : wmin + RoundHalfEven((xl - x0) * 1000 * n / (n - 1));
        // Written as a negation so that NaN is refused too. The word units would otherwise wrap a
        // larger value silently.
        if (!(wmin >= 0 && wmin <= 65535 && wmax >= 0 && wmax <= 65535))
            throw Error(
                Tr("позиции от %1 до %2 не помещаются в заголовок .da1 (от 0 до 65.535 "
                   "градусов с шагом 0.001, с учётом шага за последней точкой); сохраните "
                   "профиль в формате .da3 или .da2",
                   FormatGeneral(x0, '.'), FormatGeneral(xl, '.')));
        // Set before Close, whose flush writes the changed header into the image.
        f.SetHeaderValue("WMIN", RoundToText(wmin));
        f.SetHeaderValue("WMAX", RoundToText(wmax));
    }
    f.Close();
    return f.Image();
}

// Builds a complete file image: each point is appended as a record, filled by put and saved. The
// kinds differ only in put and in the FinishImage overload.
template <class TFile, class Put>
std::string BuildImage(const TKV_GetXY& xy, Put put) {
    int n = xy.Count();
    // SIZE is a 16-bit field, so the limit must not exceed 65535: a count of 65536 would be stored
    // as 0.
    if (n > kMaxBinaryRecords)
        throw Error(Tr("в файл этого вида помещается не более %1 точек, в массиве %2",
                       kMaxBinaryRecords, n));
    TFile f;
    f.CreateImage();
    for (int i = 0; i < n; ++i) {
        f.GoToRecord(i);
        double x = xy.GetX(i), y = xy.GetY(i);
        // Only the conversion is guarded. For .s2d a position of 3000 degrees would need 3e9, more
        // than a 32-bit integer holds, and the error then names the point.
        try {
            put(f, x, y);
        } catch (const ConvertError&) {
            throw Error(Tr("точка %1 (X = %2, Y = %3) не помещается в поля записи", i,
                           FormatGeneral(x, '.'), FormatGeneral(y, '.')));
        }
        // Saving here, not leaving it to a flush, updates SIZE while the header can still be
        // written by the flush in Close.
        f.SaveRecord(i);
    }
    return FinishImage(f, xy);
}

// The image is finished before the disk is touched, so a point that does not fit leaves an
// existing file as it was. Build errors get the file name added; errors of the save itself pass
// through unchanged.
template <class Build>
void SaveThrough(const std::string& fileName, Build build) {
    std::string image;
    try {
        image = build();
    } catch (const Error& e) {
        throw Error(Tr("Не удалось записать файл %1: %2", Quoted(fileName), e.what()));
    }
    SaveFileAtomically(fileName, image);
}

}  // namespace

std::string SaveToDA3Image(const TKV_GetXY& xy) {
    return BuildImage<TFile_DA3>(xy, [](TFile_DA3& f, double x, double y) {
        f.PutWave(x);
        // INTE holds y * 100, so two decimals survive. Reading multiplies by 0.001 and by MULT: y
        // = 2.5 is stored as 250, and 250 * 0.001 * 10 is 2.5 again at an exposure of 1 s.
        f.PutInt(y * 100);
        f.PutMULT(10);
    });
}

std::string SaveToDA2Image(const TKV_GetXY& xy) {
    return BuildImage<TFile_DA2>(xy, [](TFile_DA2& f, double x, double y) {
        f.PutWave(x);
        // Rounded to a whole number, so a fraction is lost; .da3 keeps two decimals.
        f.PutInt(y);
    });
}

std::string SaveToDA1Image(const TKV_GetXY& xy) {
    return BuildImage<TFile_DA1>(xy, [](TFile_DA1& f, double x, double y) {
        // Has no effect for this kind; the positions enter through FinishImage.
        f.PutWave(x);
        f.PutInt(y);
    });
}

std::string SaveToS2DImage(const TKV_GetXY& xy) {
    // One second of exposure a point, so the counts read back as the intensities.
    return BuildImage<TFile_S2D>(xy, [](TFile_S2D& f, double x, double y) {
        f.PutWave(x);
        f.PutInt(y);
        f.PutTime(1.0);
    });
}

void SaveToDA3(const TKV_GetXY& xy, const std::string& fileName) {
    SaveThrough(fileName, [&] { return SaveToDA3Image(xy); });
}
void SaveToDA2(const TKV_GetXY& xy, const std::string& fileName) {
    SaveThrough(fileName, [&] { return SaveToDA2Image(xy); });
}
void SaveToDA1(const TKV_GetXY& xy, const std::string& fileName) {
    SaveThrough(fileName, [&] { return SaveToDA1Image(xy); });
}
void SaveToS2D(const TKV_GetXY& xy, const std::string& fileName) {
    SaveThrough(fileName, [&] { return SaveToS2DImage(xy); });
}

// ---- loading ----

void LoadFromDA3(TKV_GetXY& xy, const std::string& fileName, bool append) {
    // Points are collected here first, so a file that fails to open or read leaves xy unchanged,
    // even when it was to be replaced.
    std::vector<double> xs, ys;
    {
        TFile_DA3 f;
        f.OpenFile(fileName, TOpenMode::ReadOnly);
        int n = f.RecCount();  // a 16-bit field: at most 65535 records
        xs.reserve(static_cast<size_t>(n));
        ys.reserve(static_cast<size_t>(n));
        // The count comes from the header. Records it promises beyond the end of the file read as
        // zeros and give points at (0, 0).
        for (int i = 0; i < n; ++i) {
            f.ReadRecord(i);
            xs.push_back(f.GetWave());
            ys.push_back(f.GetIntNormal());
        }
        f.Close();
    }
    if (!append) xy.Clear();
    AddLoadedPoints(xy, xs, ys);
}

void AddLoadedPoints(TKV_GetXY& xy, const std::vector<double>& x, const std::vector<double>& y) {
    // Extra values in the longer array are dropped.
    size_t n = std::min(x.size(), y.size());
    auto* bound = dynamic_cast<TKV_GetXYforSeries*>(&xy);
    // NaN breaks the ordering std::stable_sort requires, so such data takes the point-by-point
    // path below.
    bool comparable = std::none_of(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n),
                                   [](double v) { return std::isnan(v); });
    // Assign sets the whole series at once, so this path is taken only while it holds no points;
    // appending to existing ones goes through AddXY.
    if (bound && bound->Series() && xy.Count() == 0 && comparable) {
        // Inserting each point after the last one not larger is a stable sort by X; doing it
        // at once keeps a descending file from costing quadratic time.
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        // Sorts indices, not values, so x and y can be rearranged alike: x = 3, 1, 2 gives the
        // order 1, 2, 0. Points with equal x keep their order from the file.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return x[a] < x[b]; });
        std::vector<double> sx(n), sy(n);
        for (size_t i = 0; i < n; ++i) {
            sx[i] = x[order[i]];
            sy[i] = y[order[i]];
        }
        bound->Series()->Assign(std::move(sx), std::move(sy));
        return;
    }
    for (size_t i = 0; i < n; ++i) xy.AddXY(x[i], y[i]);
}

}  // namespace rp
