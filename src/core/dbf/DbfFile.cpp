/*
 * Opens a DBF table through shapelib, keeps it locked while open, and serves its records as UTF-8
 * text. Open checks the path, takes the lock, opens the table and compares its header with the
 * file size before filling the member fields. Reads and writes then rely on FHandle, FFields and
 * FRecords, so a record number is checked against the cached count before shapelib sees it. Writes
 * encode text for the declared code page and finish by updating the header. Close undoes all this
 * and may be called repeatedly.
 */
#include "core/dbf/DbfFile.h"

#include <fcntl.h>
#include <shapefil.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/common/ReadableFile.h"
#include "core/common/TextCodec.h"

namespace rp {

namespace {

DBFHandle H(void* h) {
    return static_cast<DBFHandle>(h);
}

std::string Quoted(const std::string& s) {
    return "«" + s + "»";
}

// Case is ignored, so "utf-8" and "UTF8" both match anywhere in the text, while 65001 must be the
// whole string. A null code page counts as not UTF-8.
bool DeclaresUtf8(const char* codePage) {
    if (!codePage) return false;
    std::string c(codePage);
    // The cast matters because toupper is undefined for negative char values.
    for (char& ch : c) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return c.find("UTF-8") != std::string::npos || c.find("UTF8") != std::string::npos ||
           c == "65001";
}

}  // namespace

TDbfFile::TDbfFile() = default;

TDbfFile::~TDbfFile() {
    Close();
}

void TDbfFile::Open() {
    Close();
    const std::string& name = FileName;
    if (name.empty()) throw InOutError(Tr("Не задано имя файла таблицы"));
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        throw InOutError(Tr("Файл таблицы %1 не найден", Quoted(name)));
    // A folder, a FIFO or a device is named as what it is, not as a missing table.
    const std::string why = NotRegularFileReason(name);
    if (!why.empty())
        throw InOutError(Tr("Не удалось открыть файл таблицы %1: %2", Quoted(name), why));

    // The lock comes before DBFOpen so that the header is read under it. An flock belongs to its
    // own open descriptor, so shapelib closing its file does not release it.
    const int fd = LockFile(name);
    DBFHandle h = DBFOpen(name.c_str(), ReadWrite ? "rb+" : "rb");
    if (!h) {
        ::close(fd);
        throw InOutError(Tr("Файл %1 не является таблицей DBF", Quoted(name)));
    }
    // A header that promises more records than the file holds is refused rather than read
    // past its end.
    const int records = DBFGetRecordCount(h);
    // A 97-byte header with 10 records of 50 bytes needs 597 bytes, so a 596-byte file is refused.
    // The long long arithmetic keeps a large product from overflowing int.
    const long long need = (long long)h->nHeaderLength + (long long)records * h->nRecordLength;
    if (records < 0 || h->nRecordLength <= 0 || need > (long long)st.st_size) {
        DBFClose(h);
        ::close(fd);
        throw InOutError(Tr("Таблица %1 повреждена: в заголовке %2 записей, а файл короче",
                            Quoted(name), records));
    }
    std::vector<TDbfFieldDesc> fields;
    for (int i = 0; i < DBFGetFieldCount(h); ++i) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, i, fieldName, &width, &decimals);
        TDbfFieldDesc f;
        f.Name = DecodeText8(fieldName);
        f.TypeCode = DBFGetNativeFieldType(h, i);
        f.Width = width;
        f.Decimals = decimals;
        fields.push_back(f);
    }
    // Members are assigned only after the checks pass; since Close ran first, a refused file
    // leaves the object closed.
    FHandle = h;
    FLockFd = fd;
    FRecords = records;
    FFields = std::move(fields);
    FCodePage = DeclaresUtf8(DBFGetCodePage(h)) ? TDbfCodePage::Utf8 : TDbfCodePage::Cp1251;
}

// The lock is taken on a descriptor of our own and held while the table is open. A lock held
// by another window or program is waited for, polling, since flock has no timeout.
int TDbfFile::LockFile(const std::string& name) const {
    const int fd = ::open(name.c_str(), (ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        throw InOutError(
            Tr("Не удалось открыть файл таблицы %1: %2", Quoted(name), std::strerror(errno)));
    const int op = (Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitBusy);
    // The deadline is tested only after a failed attempt, so even WaitBusy = 0 tries once. A held
    // lock or an interrupted call is retried every 50 ms; other errors end the wait at once.
    while (::flock(fd, op) != 0) {
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            throw InOutError(
                Tr("Файл таблицы %1 занят: его держит другое окно или другая программа",
                   Quoted(name)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fd;
}

void TDbfFile::Close() {
    // DBFClose may still write buffered data, so it must run before the lock is dropped.
    if (FHandle) DBFClose(H(FHandle));
    FHandle = nullptr;
    if (FLockFd >= 0) ::close(FLockFd);  // releases the lock
    FLockFd = -1;
    FRecords = 0;
    FFields.clear();
}

void TDbfFile::Check(int record) const {
    if (!FHandle) throw Error(Tr("Таблица не открыта"));
    if (record < 0 || record >= FRecords) throw Error(Tr("Нет записи %1", record));
}

std::string TDbfFile::Value(int record, int field) const {
    Check(record);
    // A field out of range gives an empty string, as does a NULL value, whereas a bad record
    // number throws in Check.
    if (field < 0 || field >= FieldCount()) return {};
    DBFHandle h = H(FHandle);
    if (DBFIsAttributeNULL(h, record, field)) return {};
    const char* v = DBFReadStringAttribute(h, record, field);
    if (!v) return {};
    return DecodeText8(v);
}

bool TDbfFile::IsDeleted(int record) const {
    Check(record);
    return DBFIsRecordDeleted(H(FHandle), record) != 0;
}

std::string TDbfFile::Encode(const std::string& utf8) const {
    return FCodePage == TDbfCodePage::Utf8 ? utf8 : Utf8ToCp1251(utf8);
}

void TDbfFile::WriteFailed() const {
    throw InOutError(
        Tr("Не удалось записать в таблицу %1: %2", Quoted(FileName), std::strerror(errno)));
}

void TDbfFile::WriteRecord(int record, const std::vector<std::string>& values) {
    if (!FHandle) throw Error(Tr("Таблица не открыта"));
    if (!ReadWrite) throw Error(Tr("Таблица открыта только для чтения"));
    // Unlike Check, this accepts record == FRecords, which appends a new record.
    if (record < 0 || record > FRecords) throw Error(Tr("Нет записи %1", record));
    DBFHandle h = H(FHandle);
    // Every field is written as its full width: numbers to the right, the rest to the left.
    for (int f = 0; f < FieldCount(); ++f) {
        const TDbfFieldDesc& d = FFields[size_t(f)];
        // Non-editable fields keep their stored bytes in an existing record, but a new record
        // needs every field filled.
        if (!d.Editable() && record < FRecords) continue;
        std::string text = f < int(values.size()) ? Encode(values[size_t(f)]) : std::string();
        // Width counts encoded bytes, not letters: six Cyrillic letters take 6 bytes in
        // Windows-1251 but 12 in UTF-8. This check also keeps the padding length below from
        // wrapping around.
        if (text.size() > size_t(d.Width))
            throw Error(Tr("Значение не помещается в поле %1", d.Describe()));
        const std::string pad(size_t(d.Width) - text.size(), ' ');
        text = d.Type() == TDbfFieldType::Numeric ? pad + text : text + pad;
        if (!DBFWriteAttributeDirectly(h, record, f, text.data())) WriteFailed();
    }
    if (record == FRecords) ++FRecords;
    // Flushes the record shapelib holds in memory and writes the record count to the header.
    DBFUpdateHeader(h);
    if (DBFGetRecordCount(h) != FRecords) WriteFailed();
}

void TDbfFile::MarkDeleted(int record, bool deleted) {
    Check(record);
    if (!ReadWrite) throw Error(Tr("Таблица открыта только для чтения"));
    if (!DBFMarkRecordDeleted(H(FHandle), record, deleted ? 1 : 0)) WriteFailed();
    DBFUpdateHeader(H(FHandle));
}

}  // namespace rp
