#pragma once
// The image window's pictures: reading a picture file with Qt's image readers into the form
// the window keeps (32-bit RGB, transparency laid over white), and that picture as the plain
// RGB picture the digitizing algorithms read. Qt GUI only (no widgets), so the fuzz harness of
// picture decoding runs the same code as the window.
//
//     QString error;
//     QImage picture = rpgui::ReadPictureFile(fileName, error);   // null, with error, on failure
//     rp::RgbImage pixels = rpgui::PictureToRgb(picture);
#include <QImage>
#include <QString>

#include "core/digitizing/RgbImage.h"

namespace rpgui {

// A picture as the window keeps it: 32-bit RGB, transparency laid over white.
QImage OpaquePicture(const QImage& image);

// Reads the file in any format the installed image readers know, turned as its orientation
// tag says, as OpaquePicture; a null picture and the reader's message in `error` when the
// file is no picture that can be read.
QImage ReadPictureFile(const QString& fileName, QString& error);

// The pixels of a picture the window keeps (any format is converted first). Raises rp::Error
// for a picture larger than the digitizing picture takes.
rp::RgbImage PictureToRgb(const QImage& picture);

}  // namespace rpgui
