/*
 * Turns the bytes of a picture file into an opaque 32-bit image, and such an image into the RGB
 * pixels the digitizing code reads. ReadPictureFile loads the file under a byte cap, lets
 * FormatOfBytes pick the reader from the content, checks that Qt has that reader, tests the
 * announced size, and only then decodes and hands the result to OpaquePicture. Each refusal on
 * that path returns a null image with a text in `error`. The kFormats table feeds the suffix list
 * alone, so a new format also needs a branch in FormatOfBytes and a place in kFormatList.
 */
#include "gui/digitizing/PictureFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <exception>
#include <string>

#include "core/common/FileUtil.h"
#include "core/common/Language.h"

namespace rpgui {

namespace {

// A picture file larger than this is none the window takes (an uncompressed picture of
// kMaxPictureMegabytes has about as many bytes).
constexpr size_t kMaxPictureFileBytes = size_t(512) << 20;

struct TPictureFormat {
    const char* Key;  // Qt's name of the reader
    std::initializer_list<const char*> Suffixes;
};

// The formats read, in the order of the open dialog.
const TPictureFormat kFormats[] = {
    {"bmp", {"bmp"}},          {"png", {"png"}}, {"tiff", {"tif", "tiff"}},
    {"jpeg", {"jpg", "jpeg"}}, {"gif", {"gif"}}, {"pbm", {"pbm"}},
    {"pgm", {"pgm"}},          {"ppm", {"ppm"}}, {"svg", {"svg"}},
};

const char* const kFormatList = "PNG, JPEG, BMP, TIFF, GIF, PBM, PGM, PPM, SVG";

// Qt's list covers built-in readers and plug-ins found at run time, so the answer can differ
// between installations.
bool Installed(const char* key) {
    return QImageReader::supportedImageFormats().contains(QByteArray(key));
}

// The format the first bytes show, by its reader's name; empty for none of the formats read.
QByteArray FormatOfBytes(const std::string& b) {
    auto starts = [&](const char* s, size_t n) {
        return b.size() >= n && b.compare(0, n, s, n) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return "png";
    if (starts("\xFF\xD8\xFF", 3)) return "jpeg";
    if (starts("BM", 2)) return "bmp";
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "gif";
    // Both marks contain a zero byte, so they are compared by explicit length, not as C strings.
    static const char kTiffLittle[] = {'I', 'I', '*', 0}, kTiffBig[] = {'M', 'M', 0, '*'};
    if (starts(kTiffLittle, 4) || starts(kTiffBig, 4)) return "tiff";
    // P1 to P3 are the text forms and P4 to P6 the binary ones; "P5\n" gives "pgm", as "P2\n"
    // does.
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
        (b[2] == ' ' || b[2] == '\t' || b[2] == '\r' || b[2] == '\n' || b[2] == '#'))
        return (b[1] == '1' || b[1] == '4') ? "pbm" : (b[1] == '2' || b[1] == '5') ? "pgm" : "ppm";
    // SVG: an XML text (after a byte-order mark and blanks) with an <svg element near its start.
    size_t at = starts("\xEF\xBB\xBF", 3) ? 3 : 0;
    while (at < b.size() && (b[at] == ' ' || b[at] == '\t' || b[at] == '\r' || b[at] == '\n')) ++at;
    // The search stops after 64 KB, so a large XML file of another kind is not scanned whole.
    if (at < b.size() && b[at] == '<' && b.substr(0, 64 * 1024).find("<svg") != std::string::npos)
        return "svg";
    return {};
}

}  // namespace

QList<QByteArray> PictureReadSuffixes() {
    QList<QByteArray> out;
    for (const TPictureFormat& f : kFormats)
        if (Installed(f.Key))
            for (const char* s : f.Suffixes) out << QByteArray(s);
    return out;
}

QImage OpaquePicture(const QImage& image) {
    if (image.isNull()) return image;
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the drawing below blends with what is there:
    // half-transparent black becomes mid grey.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

QImage ReadPictureFile(const QString& fileName, QString& error) {
    std::string bytes;
    try {
        bytes = rp::ReadWholeFile(QFile::encodeName(fileName).toStdString(), kMaxPictureFileBytes);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return QImage();
    }
    const QByteArray format = FormatOfBytes(bytes);
    if (format.isEmpty()) {
        error = QString::fromStdString(
            rp::Tr("это не картинка ни одного из читаемых форматов (%1)", kFormatList));
        return QImage();
    }
    // The cast gives null both without an application object and with a plain QCoreApplication.
    if (format == "svg" && !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        error =
            QString::fromStdString(rp::Tr("картинки SVG рисуются только в окне изображения "
                                          "программы; сохраните картинку в PNG"));
        return QImage();
    }
    if (!Installed(format.constData())) {
        error = QString::fromStdString(
            rp::Tr("чтение картинок %1 не установлено", format.toUpper().toStdString()));
        return QImage();
    }
    QByteArray data = QByteArray::fromStdString(bytes);
    bytes.clear();
    // The buffer reads from `data` and the reader from the buffer, so they must be declared in
    // this order and outlive the read.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // This limit is static in Qt and holds for the whole process; here it also covers files whose
    // size the reader cannot tell beforehand.
    QImageReader::setAllocationLimit(kMaxPictureMegabytes);
    QImageReader reader(&buffer, format);
    // Keeps Qt from trying other readers when the content does not suit the chosen one.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Widened to 64 bits before multiplying. 8192 x 8192 x 4 is exactly 256 MB and passes; one
    // more row is refused.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(kMaxPictureMegabytes)
                                                                         << 20) {
        error = QString::fromStdString(
            rp::Tr("картинка %1 × %2 точек слишком велика (больше %3 МБ в памяти)", size.width(),
                   size.height(), kMaxPictureMegabytes));
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString();
        return QImage();
    }
    return OpaquePicture(image);
}

rp::RgbImage PictureToRgb(const QImage& picture) {
    // QImage pads rows to 4 bytes (5 pixels take 15 bytes but occupy 16), so the row length is
    // passed along with the width.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    return rp::RgbImageFromPixels(rgb.constBits(), rgb.width(), rgb.height(),
                                  static_cast<size_t>(rgb.bytesPerLine()), false);
}

}  // namespace rpgui
