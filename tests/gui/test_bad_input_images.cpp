// Pictures of the image window against bad files: a picture that cannot be read is reported
// with a message naming the file and leaves the window's picture and file name as they were;
// a failed save keeps the old file.
#include <sys/stat.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>
#include <memory>

#include "core/common/Error.h"
#include "gui/digitizing/GraphWin.h"

namespace {

uint32_t Crc32(const QByteArray& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) {
        // The cast matters where char is signed: a byte from 0x80 up would be sign-extended and
        // disturb the upper bits of c.
        c ^= uint8_t(ch);
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the constant is
        // applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Puts the highest byte first, as PNG stores its numbers: 50000 is 0xC350 and becomes 00 00 C3 50.
QByteArray Be32(uint32_t v) {
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k) b[k] = char((v >> (24 - 8 * k)) & 0xFF);
    return b;
}

// A PNG whose header states width x height, followed by `tail` (no image data of that size).
QByteArray PngClaiming(uint32_t width, uint32_t height, const QByteArray& tail = {}) {
    QByteArray ihdr = "IHDR" + Be32(width) + Be32(height);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
    // 13 is the length of the header data: 4 bytes of width, 4 of height and 5 more. The checksum
    // covers the chunk name and data but not the length. It has to be right, or a reader could
    // refuse the file for its checksum before looking at the stated size.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Be32(13) + ihdr + Be32(Crc32(ihdr)) + tail;
}

QByteArray Encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

}  // namespace

// Each test opens its own window on a known picture, gives it a file or path and then looks at the
// window or the folder. The folder is shared by all tests of the class, so a name used twice
// refers to the same file; Write() replaces the contents of an existing one.
class TestBadInputImages : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return f.fileName();
    }
    // A window holding a 20 x 10 picture loaded from "start.png".
    std::unique_ptr<rpgui::TFGraphWin> Window() {
        // The picture is blue and 20 x 10, while the rows of the reading test use a red 30 x 30
        // one, so a load that got partly through would show in the size or the colour.
        auto w = std::make_unique<rpgui::TFGraphWin>();
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::blue);
        w->LoadPicture(Write(QStringLiteral("start.png"), Encoded(img, "PNG")));
        return w;
    }

  private slots:
    void picturesThatCannotBeRead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QImage img(30, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QByteArray png = Encoded(img, "PNG"), jpg = Encoded(img, "JPG");
        QTest::newRow("empty") << "e.png" << QByteArray();
        QTest::newRow("truncated PNG") << "t.png" << png.left(png.size() / 2);
        QTest::newRow("truncated JPEG") << "t.jpg" << jpg.left(20);
        QTest::newRow("garbage") << "g.bmp" << QByteArray(500, '\x5A');
        QTest::newRow("not a picture") << "n.png" << QByteArray("X Y Text Format (1)\r\n1 2\r\n");
        // At 4 bytes a pixel this size would need 10,000,000,000 bytes, though the file itself
        // holds only a signature and a header.
        QTest::newRow("50000 x 50000 stated") << "huge.png" << PngClaiming(50000, 50000);
        QTest::newRow("zero width stated") << "zero.png" << PngClaiming(0, 10);
        // Formats the program does not offer are not read, whatever the name says.
        QTest::newRow("icon named .png") << "icon.png" << Encoded(img, "ICO");
        QTest::newRow("icon") << "icon.ico" << Encoded(img, "ICO");
    }
    void picturesThatCannotBeRead() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        auto w = Window();
        const QString start = w->PictureFileName();
        const QString path = Write(name, bytes);
        // The exception is caught by hand because its text is checked too: it must contain the
        // full path. A load that returns normally fails the row.
        try {
            w->LoadPicture(path);
            QFAIL("read");
        } catch (const rp::Error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(path), e.what());
        }
        QCOMPARE(w->Picture().size(), QSize(20, 10));
        QCOMPARE(w->Picture().pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(w->PictureFileName(), start);
        // The RGB copy is checked apart from Picture(), since a failed load must leave both at the
        // old picture.
        QCOMPARE(w->PictureRgb().Width(), 20);
    }

    void pathsThatCannotBeRead() {
        QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
        const QString loop = dir.filePath(QStringLiteral("loop.png"));
        // A link that points to itself: the name exists, but following it never reaches a file.
        QFile::link(loop, loop);
        const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // loader that simply opened it would hang the test instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        for (const QString& path :
             {dir.filePath(QStringLiteral("folder.png")), loop, dir.filePath("none.png"), fifo}) {
            auto w = Window();
            QVERIFY_THROWS_EXCEPTION(rp::Error, w->LoadPicture(path));
            QCOMPARE(w->Picture().size(), QSize(20, 10));
        }
    }

    // SVG is drawn in the window (its text needs the GUI application the window has).
    void svgWithText() {
        auto w = Window();
        w->LoadPicture(Write(QStringLiteral("t.svg"),
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"12\">"
                             "<rect width=\"30\" height=\"12\" fill=\"white\"/>"
                             "<text x=\"1\" y=\"10\">77</text></svg>"));
        // Only the size is compared, which comes from the width and height attributes of the svg
        // element.
        QCOMPARE(w->Picture().size(), QSize(30, 12));
    }

    // The smallest pictures read and digitize.
    void onePixelPicture() {
        QImage img(1, 1, QImage::Format_RGB32);
        img.fill(Qt::black);
        auto w = Window();
        w->LoadPicture(Write(QStringLiteral("one.png"), Encoded(img, "PNG")));
        QCOMPARE(w->PictureRgb().Width(), 1);
        QCOMPARE(w->PictureRgb().Height(), 1);
    }

    void savesThatFailKeepTheOldFile() {
        auto w = Window();
        QDir(dir.path()).mkdir(QStringLiteral("out.png"));
        const QString old = Write(QStringLiteral("old.png"), QByteArray("old contents"));
        // Three reasons to fail: the target is a folder, its parent folders do not exist, and the
        // extension names no picture format.
        for (const QString& path : {dir.filePath(QStringLiteral("out.png")),
                                    dir.filePath(QStringLiteral("no/such/folder/p.png")),
                                    dir.filePath(QStringLiteral("old.unknownformat"))}) {
            QVERIFY_THROWS_EXCEPTION(rp::Error, w->SavePicture(path));
            // Asks for a regular file rather than mere existence, because out.png is still there
            // as a folder.
            QVERIFY(!QFileInfo(path).isFile());
        }
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old contents"));
        // A failed save must not leave a temporary file behind. The pattern starts with a dot, so
        // QDir::Hidden is needed for such names to be listed at all.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".*tmp*")}, QDir::Hidden | QDir::Files),
                 QStringList());
    }
};

// Creates the application object before the tests run; widgets cannot be constructed without it.
QTEST_MAIN(TestBadInputImages)
#include "test_bad_input_images.moc"
