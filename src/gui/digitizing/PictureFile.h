#pragma once
// Picture files of the image window and of `digitize`: reading a picture file into the form the
// window keeps (32-bit RGB, transparency laid over white), and that picture as the plain RGB
// picture the digitizing algorithms read. Qt GUI only (no widgets): the CLI's picture library
// and the fuzz harness of picture decoding run the same code as the window.
//
// Only the formats the program offers are read, told by their first bytes whatever the
// file's name: PNG, JPEG, BMP, TIFF, GIF, the Netpbm pictures scanners write (PBM, PGM, PPM)
// and SVG. Any other reader Qt has installed (ICNS, TGA, WebP, ...) is never reached. The
// file goes through the program's readable-file check (a FIFO or device is refused at once),
// a picture larger than kMaxPictureMegabytes when decoded is refused before it is decoded, and
// SVG is drawn only where a GUI application exists (its text needs the font database; without
// one, as in the command-line tool, it is refused with a message).
//
//     QString error;
//     QImage picture = rpgui::ReadPictureFile(fileName, error);   // null, with error, on failure
//     rp::RgbImage pixels = rpgui::PictureToRgb(picture);
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include "core/digitizing/RgbImage.h"

namespace rpgui {

// The most memory one decoded picture may take (8192 x 8192 pixels of 32 bits).
inline constexpr int kMaxPictureMegabytes = 256;

// The file extensions of the formats read ("png", "jpg", ...), for the open dialog's filter.
QList<QByteArray> PictureReadSuffixes();

// A picture as the window keeps it: 32-bit RGB, transparency laid over white.
QImage OpaquePicture(const QImage& image);

// Reads the file in one of the formats above, turned as its orientation tag says, as
// OpaquePicture; a null picture and a message in `error` when the file is no such picture or
// cannot be read.
QImage ReadPictureFile(const QString& fileName, QString& error);

// The pixels of a picture the window keeps (any format is converted first). Raises rp::Error
// for a picture larger than the digitizing picture takes.
rp::RgbImage PictureToRgb(const QImage& picture);

}  // namespace rpgui
