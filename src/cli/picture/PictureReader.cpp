/*
 * Decodes an image with Qt and hands its pixels to the core as an rp::RgbImage, turning both
 * failures handled here into false plus a message.
 */
#include "cli/picture/PictureReader.h"

#include <QImage>
#include <QString>
#include <exception>

namespace rpcli {

bool ReadPicture(const std::string& path, rp::RgbImage& out, std::string& error) {
    QImage img(QString::fromStdString(path));
    if (img.isNull()) {
        error = "cannot read the picture " + path;
        return false;
    }
    const bool alpha = img.hasAlphaChannel();
    // Two layouts remain after this, 4 or 3 bytes a pixel, so the alpha flag alone describes the
    // buffer.
    img = img.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    try {
        // Qt pads rows to 4 bytes: 5 RGB pixels take 15 but occupy 16, hence the explicit stride.
        out = rp::RgbImageFromPixels(img.constBits(), img.width(), img.height(),
                                     static_cast<size_t>(img.bytesPerLine()), alpha);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace rpcli

extern "C" __attribute__((visibility("default"))) bool rprofile_read_picture(const char* path,
                                                                             rp::RgbImage* out,
                                                                             std::string* error) {
    return rpcli::ReadPicture(path, *out, *error);
}
