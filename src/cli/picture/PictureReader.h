#pragma once
// Reading picture files with Qt's image readers (png, bmp, jpg, gif, ppm/pgm/pbm, xpm, svg,
// tiff, webp, ... as the installed plugins allow) into the plain picture the digitizing
// algorithms read. This lives in a small shared library of its own (librprofile-picture.so)
// that rprofile-cli loads only for `digitize` (cli/PictureLoader.h), so no other command
// starts Qt.
#include <string>

#include "core/digitizing/RgbImage.h"

namespace rpcli {

// Reads the picture at `path` into `out` (transparent parts on white). False, with a message
// in `error`, when the file is no picture Qt can read.
bool ReadPicture(const std::string& path, rp::RgbImage& out, std::string& error);

}  // namespace rpcli

// The entry point the CLI looks up in the library: ReadPicture under C linkage.
extern "C" bool rprofile_read_picture(const char* path, rp::RgbImage* out, std::string* error);
