#pragma once
// Reading picture files into the plain picture the digitizing algorithms read, by the image
// window's own rules (gui/digitizing/PictureFile.h: the formats the program offers, the
// readable-file check, the size limit; SVG, which needs a GUI application, is refused here).
// This lives in a small shared library of its own (librprofile-picture.so) that rprofile-cli
// loads only for `digitize` (cli/PictureLoader.h), so no other command starts Qt.
#include <string>

#include "core/digitizing/RgbImage.h"

namespace rpcli {

// Reads the picture at `path` into `out` (transparent parts on white). False, with a message
// naming the file in `error`, when it is no picture that is read.
bool ReadPicture(const std::string& path, rp::RgbImage& out, std::string& error);

}  // namespace rpcli

// The entry point the CLI looks up in the library: ReadPicture under C linkage.
extern "C" bool rprofile_read_picture(const char* path, rp::RgbImage* out, std::string* error);
