/*
 * Decoding and conversion around the window's opaque 32-bit picture: files enter through
 * QImageReader, and the digitizing pixels leave as three bytes per point.
 */
#include "gui/digitizing/PictureFile.h"

#include <QImageReader>
#include <QPainter>

namespace rpgui {

QImage OpaquePicture(const QImage& image) {
    if (image.isNull()) return image;
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

QImage ReadPictureFile(const QString& fileName, QString& error) {
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString();
        return QImage();
    }
    return OpaquePicture(image);
}

rp::RgbImage PictureToRgb(const QImage& picture) {
    // Qt pads each RGB888 row to a multiple of four bytes, so the row length goes along: 5 points
    // use 15 bytes of a 16-byte row.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    return rp::RgbImageFromPixels(rgb.constBits(), rgb.width(), rgb.height(),
                                  static_cast<size_t>(rgb.bytesPerLine()), false);
}

}  // namespace rpgui
