// The DBF table of the line-table window against bad files: what the open reports, and that
// a table that cannot be opened leaves the store closed; a table that opens reads every
// value (bad text bytes decoded, not lost) and survives its records being walked.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/crystallography/DbfTable.h"
#include "gui/crystallography/DbfFile.h"

namespace {

// One column of a test table. The width is stored in a single byte of the descriptor, so it must
// not exceed 255.
struct Field {
    const char* name;
    char type;
    int width, decimals;
};

// A dBase III table: header, field descriptors, records (a leading '*' marks a deleted one).
std::string Table(const std::vector<Field>& fields, const std::vector<std::string>& records,
                  long long claimedRecords = -1, int claimedRecordLength = -1) {
    // Starts at 1 for the deletion mark that precedes the fields. For kFields the length is 1 + 2
    // + 3 + 10 = 16.
    int recordLength = 1;
    for (const Field& f : fields) recordLength += f.width;
    // A claimed length changes the header alone; the records are written just as they were passed,
    // which is how header and contents are made to disagree.
    if (claimedRecordLength >= 0) recordLength = claimedRecordLength;
    // The fixed header, 32 bytes per field and the closing '\r': three fields give 32 + 96 + 1 =
    // 129, the offset of the first record.
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    // A negative claim means the true count. The claim is cut to 32 bits.
    const uint32_t n = uint32_t(claimedRecords >= 0 ? claimedRecords : (long long)records.size());
    std::string h(32, '\0');
    h[0] = 3;
    h[1] = 124, h[2] = 12, h[3] = 18;
    // Numbers in the header are stored low byte first.
    for (int k = 0; k < 4; ++k) h[4 + k] = char((n >> (8 * k)) & 0xFF);
    h[8] = char(headerLength & 0xFF), h[9] = char(headerLength >> 8);
    h[10] = char(recordLength & 0xFF), h[11] = char(recordLength >> 8);
    h[29] = char(0xC9);  // Windows-1251
    for (const Field& f : fields) {
        std::string d(32, '\0');
        std::string name(f.name);
        d.replace(0, name.size(), name);
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        h += d;
    }
    // '\r' ends the field descriptors, and '\x1a' after the last record marks the end of the file.
    h += '\r';
    for (const std::string& r : records) h += r;
    return h + '\x1a';
}

// A record for these fields is a mark, 2 characters of symbol, 3 of number and 10 of energy, as in
// " Cu 29    8.0478"; shifting one blank moves the text into the wrong field.
const std::vector<Field> kFields = {
    {"SYMBOL", 'C', 2, 0}, {"Z", 'N', 3, 0}, {"ENERGY", 'N', 10, 4}};

}  // namespace

class TestBadInputDbf : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Write(const QString& name, const std::string& bytes) {
        // WriteOnly empties an existing file, so data rows can reuse one name without remains of a
        // longer earlier file.
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), qint64(bytes.size()));
        f.close();
        return f.fileName();
    }
    // The message of an open (empty when it worked); anything but rp::Error fails.
    static QString OpenMessage(rpgui::TVKDBF& t, const QString& path) {
        t.FileName = path.toStdString();
        t.WaitBusy = 0;
        try {
            t.Open();
        } catch (const rp::Error& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

  private slots:
    void filesThatDoNotOpen_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The bytes are passed with their length, as a table header contains zero bytes that would
        // end a C string. The message is a fragment to look for, not the full text.
        auto row = [](const char* name, const std::string& b, const char* msg) {
            QTest::newRow(name) << QByteArray(b.data(), qsizetype(b.size()))
                                << QString::fromUtf8(msg);
        };
        const std::string good = Table(kFields, {" Cu 29    8.0478", " Fe 26    6.4038"});
        row("empty", "", "не является таблицей DBF");
        row("a few bytes", "\x03\x7c", "не является таблицей DBF");
        row("garbage", std::string(300, '\xA5'), "");
        // The full file is 129 + 2 * 16 + 1 = 162 bytes. Cut to 150 it ends 5 bytes into the
        // second record, which starts at 145.
        row("truncated in the records", good.substr(0, good.size() - 12), "повреждена");
        // 70 bytes reach 6 bytes into the second descriptor, which starts at 64.
        row("truncated in the fields", good.substr(0, 70), "");
        // The count still fits a signed 32-bit number, but 2000000000 records of 16 bytes would
        // need 32 GB.
        row("count far beyond the file", Table(kFields, {" Cu 29    8.0478"}, 2000000000),
            "повреждена");
        // The claim is positive as a long long, so Table accepts it; its four bytes are all FF,
        // which is -1 when read as a signed 32-bit number.
        row("negative count", Table(kFields, {" Cu 29    8.0478"}, 0xFFFFFFFFLL), "");
        // Five records of length 0 take up no bytes, so comparing the needed size with the file
        // size cannot expose this header.
        row("records of no length", Table(kFields, {}, 5, 0), "");
    }
    void filesThatDoNotOpen() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = Write(QStringLiteral("bad.dbf"), bytes.toStdString());
        rpgui::TVKDBF t;
        const QString msg = OpenMessage(t, path);
        QVERIFY2(!msg.isEmpty(), "the table opened");
        QVERIFY2(msg.contains(message), qPrintable(msg));
        QVERIFY2(msg.contains(path), qPrintable(msg));
        // A failed open must leave no half-read state: neither the fields nor the records of the
        // bad header may remain.
        QVERIFY(!t.Active());
        QCOMPARE(t.RecordCount(), 0);
        QCOMPARE(t.FieldCount(), 0);
    }

    void pathsThatDoNotOpen() {
        QDir(dir.path()).mkdir(QStringLiteral("folder.dbf"));
        const QString loop = dir.filePath(QStringLiteral("loop.dbf"));
        // A link to itself exists as a directory entry but never resolves to a file.
        QFile::link(loop, loop);
        for (const QString& path :
             {dir.filePath(QStringLiteral("folder.dbf")), loop, dir.filePath("none.dbf")}) {
            rpgui::TVKDBF t;
            const QString msg = OpenMessage(t, path);
            QVERIFY2(msg.contains(path), qPrintable(path + ": " + msg));
            QVERIFY(!t.Active());
        }
    }

    // Tables that open: text that is not Windows-1251 of the table or not UTF-8 is decoded
    // (never dropped); numbers that do not read show as they are stored; a 10 MB table of
    // wide records reads.
    void oddTablesThatOpen() {
        // The explicit length 16 keeps the zero bytes inside the second record, where a plain C
        // string would stop. Both literals have 15 characters, so it also takes in their
        // terminating zero as the last byte.
        const std::string bytes =
            Table(kFields, {std::string(" \xC0\xFF 29  8,04780", 16),
                            std::string("*\0\0 26garbage!!", 16), " Mo-42        x"});
        rpgui::TVKDBF t;
        QCOMPARE(OpenMessage(t, Write(QStringLiteral("odd.dbf"), bytes)), QString());
        rp::TDbfCursor cur;
        cur.SetStore(&t);
        QCOMPARE(cur.RecordCount(), 3);
        // The bytes C0 and FF are these two letters in Windows-1251, the code page set in the
        // header.
        QCOMPARE(QString::fromStdString(cur.CellText(0, 0)), QStringLiteral("Ая"));
        QVERIFY(cur.IsDeleted(1));
        for (int r = 0; r < cur.RowCount(); ++r)
            for (int f = 0; f < cur.FieldCount(); ++f) {
                // Bytes that are not valid UTF-8 become replacement characters in a QString and
                // would come back different, so equality shows that the displayed text is valid
                // UTF-8.
                const std::string shown = cur.DisplayText(r, f);
                QVERIFY(QString::fromStdString(shown).toUtf8().toStdString() == shown);
            }
        // The cursor was given the address of t, so it is detached before the store closes.
        cur.SetStore(nullptr);
        t.Close();

        const std::vector<Field> one = {{"TEXT", 'C', 254, 0}};
        // Each record is 1 + 254 = 255 bytes, so 41000 of them make about 10.5 MB.
        std::vector<std::string> recs(41000, " " + std::string(254, 'w'));
        rpgui::TVKDBF big;
        QCOMPARE(OpenMessage(big, Write(QStringLiteral("big.dbf"), Table(one, recs))), QString());
        QCOMPARE(big.RecordCount(), 41000);
        // The last record is read in full, so the record offsets hold up to the end of the file.
        QCOMPARE(big.Value(40999, 0), std::string(254, 'w'));
    }
};

QTEST_MAIN(TestBadInputDbf)
#include "test_bad_input_dbf.moc"
