/*
 * Decodes a picture file with the image window's reader and converts it to RGB, reporting failure
 * as false with a message. The C-linkage wrapper at the end gives this an unmangled name.
 */
#include "cli/picture/PictureReader.h"

#include <QString>
#include <exception>

#include "core/common/Language.h"
#include "gui/digitizing/PictureFile.h"

namespace rpcli {

bool ReadPicture(const std::string& path, rp::RgbImage& out, std::string& error) {
    QString why;
    const QImage img = rpgui::ReadPictureFile(QString::fromStdString(path), why);
    if (img.isNull()) {
        error = rp::Tr("Не удалось прочитать картинку \"%1\": %2", path, why.toStdString());
        return false;
    }
    // An exception from the conversion becomes an error message, and `out` is not assigned in that
    // case.
    try {
        out = rpgui::PictureToRgb(img);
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
    // All three pointers must be non-null; they are used unchecked.
    return rpcli::ReadPicture(path, *out, *error);
}
