/*
 * Opens a DBF table through shapelib under an flock lock and reads and writes its records for a
 * cursor. Open fills the members only after its checks have passed, so a refused file leaves the
 * table closed. FRecords follows the record count of the header and bounds every record access.
 * Each write ends with a header update, and Close gives up the table before the lock.
 */
#include "gui/crystallography/DbfFile.h"

#include <fcntl.h>
#include <shapefil.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "core/common/Error.h"
#include "core/common/TextCodec.h"

namespace rpgui {

namespace {

// The class keeps the handle as void*, so its header does not need shapefil.h.
DBFHandle H(void* h) {
    return static_cast<DBFHandle>(h);
}

std::string Quoted(const std::string& s) {
    return "«" + s + "»";
}

// Upper case first, so "utf-8" matches as well; 65001 is the Windows number of the UTF-8 code
// page. No declaration at all means Windows-1251 in Open.
bool DeclaresUtf8(const char* codePage) {
    if (!codePage) return false;
    std::string c(codePage);
    for (char& ch : c) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return c.find("UTF-8") != std::string::npos || c.find("UTF8") != std::string::npos ||
           c == "65001";
}

}  // namespace

TVKDBF::TVKDBF() = default;

TVKDBF::~TVKDBF() {
    Close();
}

void TVKDBF::Open() {
    Close();
    const std::string& name = FileName;
    if (name.empty()) throw rp::InOutError("Не задано имя файла таблицы");
    struct stat st {};
    // Directories and devices are refused too; the size found here serves for the header check
    // below.
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw rp::InOutError("Файл таблицы " + Quoted(name) + " не найден");

    // The lock is taken on a descriptor of our own and held while the table is open.
    const int fd = ::open(name.c_str(), (ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        throw rp::InOutError("Не удалось открыть файл таблицы " + Quoted(name) + ": " +
                             std::strerror(errno));
    // LOCK_NB makes flock return at once, so the loop below can limit the wait to WaitBusy.
    const int op = (Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, op) != 0) {
        // Saved before another call can change errno. A held lock or an interrupting signal is
        // worth another try, any other error ends the wait at once; with WaitBusy at 0 the lock is
        // still tried once.
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || waited.elapsed() >= WaitBusy) {
            ::close(fd);
            throw rp::InOutError("Файл таблицы " + Quoted(name) +
                                 " занят: его держит другое окно или другая программа");
        }
        QThread::msleep(50);
    }

    // The table is opened only under the lock, through a handle separate from fd; a refusal after
    // this point has to close both.
    DBFHandle h = DBFOpen(name.c_str(), ReadWrite ? "rb+" : "rb");
    if (!h) {
        ::close(fd);
        throw rp::InOutError("Файл " + Quoted(name) + " не является таблицей DBF");
    }
    // A header that promises more records than the file holds is refused rather than read
    // past its end.
    const int records = DBFGetRecordCount(h);
    // Computed in long long, as the product may exceed an int. A header of 97 bytes and 100
    // records of 20 bytes need 97 + 2000 = 2097 bytes.
    const long long need = (long long)h->nHeaderLength + (long long)records * h->nRecordLength;
    if (records < 0 || h->nRecordLength <= 0 || need > (long long)st.st_size) {
        DBFClose(h);
        ::close(fd);
        throw rp::InOutError("Таблица " + Quoted(name) + " повреждена: в заголовке " +
                             std::to_string(records) + " записей, а файл короче");
    }
    std::vector<rp::TDbfFieldDesc> fields;
    for (int i = 0; i < DBFGetFieldCount(h); ++i) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, i, fieldName, &width, &decimals);
        rp::TDbfFieldDesc f;
        f.Name = rp::DecodeText8(fieldName);
        f.TypeCode = DBFGetNativeFieldType(h, i);
        f.Width = width;
        f.Decimals = decimals;
        fields.push_back(f);
    }
    FHandle = h;
    FLockFd = fd;
    FRecords = records;
    FFields = std::move(fields);
    FCodePage = DeclaresUtf8(DBFGetCodePage(h)) ? rp::TDbfCodePage::Utf8 : rp::TDbfCodePage::Cp1251;
}

void TVKDBF::Close() {
    // DBFClose may still write buffered data, so it must come before the descriptor that holds the
    // lock is closed. A second call finds nothing left to do.
    if (FHandle) DBFClose(H(FHandle));
    FHandle = nullptr;
    if (FLockFd >= 0) ::close(FLockFd);  // releases the lock
    FLockFd = -1;
    FRecords = 0;
    FFields.clear();
}

void TVKDBF::Check(int record) const {
    if (!FHandle) throw rp::Error("Таблица не открыта");
    if (record < 0 || record >= FRecords) throw rp::Error("Нет записи " + std::to_string(record));
}

// A wrong record raises an error, but a wrong field or a NULL value gives an empty text. The text
// is copied because shapelib returns a buffer of its own that a later read overwrites.
std::string TVKDBF::Value(int record, int field) const {
    Check(record);
    if (field < 0 || field >= FieldCount()) return {};
    DBFHandle h = H(FHandle);
    if (DBFIsAttributeNULL(h, record, field)) return {};
    const char* v = DBFReadStringAttribute(h, record, field);
    if (!v) return {};
    return FCodePage == rp::TDbfCodePage::Utf8 ? std::string(v) : rp::DecodeText8(v);
}

bool TVKDBF::IsDeleted(int record) const {
    Check(record);
    return DBFIsRecordDeleted(H(FHandle), record) != 0;
}

std::string TVKDBF::Encode(const std::string& utf8) const {
    return FCodePage == rp::TDbfCodePage::Utf8 ? utf8 : rp::Utf8ToCp1251(utf8);
}

// Reports errno, so it has to be called directly after the failing shapelib call.
void TVKDBF::WriteFailed() const {
    throw rp::InOutError("Не удалось записать в таблицу " + Quoted(FileName) + ": " +
                         std::strerror(errno));
}

// A record equal to FRecords appends one; a smaller one overwrites. Fields beyond the end of
// values are filled with blanks.
void TVKDBF::WriteRecord(int record, const std::vector<std::string>& values) {
    if (!FHandle) throw rp::Error("Таблица не открыта");
    if (!ReadWrite) throw rp::Error("Таблица открыта только для чтения");
    if (record < 0 || record > FRecords) throw rp::Error("Нет записи " + std::to_string(record));
    DBFHandle h = H(FHandle);
    // Every field is written as its full width: numbers to the right, the rest to the left.
    for (int f = 0; f < FieldCount(); ++f) {
        const rp::TDbfFieldDesc& d = FFields[size_t(f)];
        // A field that cannot be edited keeps its content in an existing record, but a new record
        // gets it too.
        if (!d.Editable() && record < FRecords) continue;
        std::string text = f < int(values.size()) ? Encode(values[size_t(f)]) : std::string();
        // The width counts encoded bytes, not letters: a Cyrillic letter takes one byte in
        // Windows-1251 and two in UTF-8.
        if (text.size() > size_t(d.Width))
            throw rp::Error("Значение не помещается в поле " + d.Describe());
        // "1.54" in a numeric field of width 8 becomes four blanks and the number; the test above
        // keeps the difference from wrapping.
        const std::string pad(size_t(d.Width) - text.size(), ' ');
        text = d.Type() == rp::TDbfFieldType::Numeric ? pad + text : text + pad;
        if (!DBFWriteAttributeDirectly(h, record, f, text.data())) WriteFailed();
    }
    // Counted before the comparison below, which expects the header to include the appended
    // record.
    if (record == FRecords) ++FRecords;
    DBFUpdateHeader(h);
    if (DBFGetRecordCount(h) != FRecords) WriteFailed();
}

// Sets or clears the mark only: the record stays in place and the count does not change.
void TVKDBF::MarkDeleted(int record, bool deleted) {
    Check(record);
    if (!ReadWrite) throw rp::Error("Таблица открыта только для чтения");
    if (!DBFMarkRecordDeleted(H(FHandle), record, deleted ? 1 : 0)) WriteFailed();
    DBFUpdateHeader(H(FHandle));
}

}  // namespace rpgui
